/*
 * Folds Windows-1250 text to lower case through one 256-entry table built at compile time.
 * AnsiFoldCase looks up a single byte, and AnsiFolded folds a copy of a whole text. AnsiSameText
 * folds both texts byte by byte, so texts of different length never match.
 */
#include "base/AnsiFold.h"

#include <array>

namespace sg {
namespace {

constexpr std::array<unsigned char, 256> MakeFoldTable() {
    std::array<unsigned char, 256> t{};
    // Identity first, so every byte that no later step overwrites folds to itself.
    for (unsigned i = 0; i < 256; ++i) t[i] = static_cast<unsigned char>(i);
    for (unsigned i = 'A'; i <= 'Z'; ++i) t[i] = static_cast<unsigned char>(i + 32);
    // Upper-case letters of Windows-1250 outside the contiguous block, with their lower-case pair.
    constexpr std::array<std::array<unsigned char, 2>, 10> pairs = {{
        {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D}, {0x8E, 0x9E}, {0x8F, 0x9F},
        {0xA3, 0xB3}, {0xA5, 0xB9}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xBC, 0xBE},
    }};
    for (const auto& p : pairs) t[p[0]] = p[1];
    // 0xC0..0xDE pair with 0xE0..0xFE, except the multiplication sign 0xD7.
    for (unsigned i = 0xC0; i <= 0xDE; ++i)
        if (i != 0xD7) t[i] = static_cast<unsigned char>(i + 0x20);
    return t;
}

constexpr std::array<unsigned char, 256> kFold = MakeFoldTable();

}  // namespace

// The cast to unsigned char keeps bytes above 127 from indexing with a negative value where char
// is signed.
char AnsiFoldCase(char c) { return static_cast<char>(kFold[static_cast<unsigned char>(c)]); }

std::string AnsiFolded(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = AnsiFoldCase(c);
    return out;
}

bool AnsiSameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AnsiFoldCase(a[i]) != AnsiFoldCase(b[i])) return false;
    return true;
}

}  // namespace sg
