/*
 * Translates between Windows paper numbers and the scheduler's media names through the single
 * kPapers table, searched linearly in either direction. Both directions return the first match.
 * Unknown input gives 0 or an empty view, and callers take either as "not a standard size".
 */
#include "platform/printing/PaperSizes.h"

#include <utility>

namespace sg {
namespace {

// One media name per number: sizes that Windows numbers twice (Letter small, the transverse
// forms ...) keep their first number only, so that the mapping is the same both ways.
constexpr std::pair<int, std::string_view> kPapers[] = {
    {1, "na_letter_8.5x11in"},
    {3, "na_ledger_11x17in"},
    {5, "na_legal_8.5x14in"},
    {6, "na_invoice_5.5x8.5in"},
    {7, "na_executive_7.25x10.5in"},
    {8, "iso_a3_297x420mm"},
    {9, "iso_a4_210x297mm"},
    {11, "iso_a5_148x210mm"},
    {12, "jis_b4_257x364mm"},
    {13, "jis_b5_182x257mm"},
    {14, "na_foolscap_8.5x13in"},
    {15, "na_quarto_8.5x10.83in"},
    {16, "na_10x14_10x14in"},
    {19, "na_number-9_3.875x8.875in"},
    {20, "na_number-10_4.125x9.5in"},
    {21, "na_number-11_4.5x10.375in"},
    {22, "na_number-12_4.75x11in"},
    {23, "na_number-14_5x11.5in"},
    {24, "na_c_17x22in"},
    {25, "na_d_22x34in"},
    {26, "na_e_34x44in"},
    {27, "iso_dl_110x220mm"},
    {28, "iso_c5_162x229mm"},
    {29, "iso_c3_324x458mm"},
    {30, "iso_c4_229x324mm"},
    {31, "iso_c6_114x162mm"},
    {32, "iso_c6c5_114x229mm"},
    {34, "iso_b5_176x250mm"},
    {35, "iso_b6_125x176mm"},
    {36, "om_italian_110x230mm"},
    {37, "na_monarch_3.875x7.5in"},
    {38, "na_personal_3.625x6.5in"},
    {39, "na_fanfold-us_11x14.875in"},
    {40, "na_fanfold-eur_8.5x12in"},
    {42, "iso_b4_250x353mm"},
    {43, "jpn_hagaki_100x148mm"},
    {44, "na_9x11_9x11in"},
    {45, "na_10x11_10x11in"},
    {46, "na_11x15_11x15in"},
    {47, "om_invite_220x220mm"},
    {50, "na_letter-extra_9.5x12in"},
    {51, "na_legal-extra_9.5x15in"},
    {53, "iso_a4-extra_235.5x322.3mm"},
    {57, "na_super-a_8.94x14in"},
    {59, "na_letter-plus_8.5x12.69in"},
    {60, "om_folio_210x330mm"},
    {63, "iso_a3-extra_322x445mm"},
    {64, "iso_a5-extra_174x235mm"},
    {65, "iso_b5-extra_201x276mm"},
    {66, "iso_a2_420x594mm"},
    {69, "jpn_oufuku_148x200mm"},
    {70, "iso_a6_105x148mm"},
    {71, "jpn_kaku2_240x332mm"},
    {72, "jpn_kaku3_216x277mm"},
    {73, "jpn_chou3_120x235mm"},
    {74, "jpn_chou4_90x205mm"},
    {88, "jis_b6_128x182mm"},
    {91, "jpn_you4_105x235mm"},
    {93, "prc_16k_146x215mm"},
    {94, "prc_32k_97x151mm"},
    {96, "prc_1_102x165mm"},
    {97, "prc_2_102x176mm"},
    {98, "prc_3_125x176mm"},
    {99, "prc_4_110x208mm"},
    {100, "prc_5_110x220mm"},
    {101, "prc_6_120x230mm"},
    {102, "prc_7_160x230mm"},
    {103, "prc_8_120x309mm"},
    {104, "prc_9_229x324mm"},
    {105, "prc_10_324x458mm"},
};

}  // namespace

// Compares the whole name exactly, letter case included, so "ISO_A4_210x297mm" and "iso_a4" both
// give 0. Each name occurs once in kPapers, so the number found is the only one.
int PaperNumberForMedia(std::string_view media) {
    for (const auto& [number, name] : kPapers) {
        if (name == media) return number;
    }
    // No entry in kPapers has 0 as its number, so 0 cannot be mistaken for a real paper.
    return 0;
}

// The numbers in kPapers are unique, so a name found here maps back to the same number through
// PaperNumberForMedia. Numbers missing from the table, such as 2, 4 or 10, give an empty view.
std::string_view MediaForPaperNumber(int paper) {
    for (const auto& [number, name] : kPapers) {
        if (number == paper) return name;
    }
    // Callers should test the result with empty() rather than comparing pointers.
    return {};
}

}  // namespace sg
