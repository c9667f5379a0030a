/*
 * Checks the printer control-code tables: the three-digit text form of code bytes, the list of 94
 * code actions with their Czech descriptions, the code-page, code-type and PDF page-format lists,
 * and the factory table of 331 codes. The factory tests fill a TCodeList with DefaultPrintCodes
 * and compare its rows, counts and order with fixed numbers and with a data file. ChceckSpecCodes
 * and ChceckCode are checked to add a row only when no row with the same bytes and action is
 * present. Expected Czech texts are written in UTF-8 and passed through Ansi so they compare with
 * the tables' own encoding.
 */
#include "base/text/Ansi.h"
#include "settings/CodeActions.h"
#include "settings/CodeTable.h"
#include "settings/CodeTableLists.h"
#include "settings/FactoryCodes.h"
#include "settings/VisualCode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

namespace sg {
namespace {

// Converts a UTF-8 literal to the ANSI encoding the tables hold, so expected Czech texts can be
// written readably here.
std::string Ansi(const char* utf8) { return Utf8ToAnsi(utf8); }

// Each group of three characters becomes one byte, and the character after a group is skipped
// whatever it is. For example, "027 069" gives bytes 27 and 69, "300" gives 300 - 256 = 44 (a
// comma), and a group that is not a number gives a zero byte.
TEST(VisualCode, ConvertsBothWays) {
    struct Case {
        std::string visual;
        std::string bytes;
    };
    const Case toBytes[] = {
        {"027 069",
         "\x1b"
         "E"},
        {"027-069",
         "\x1b"
         "E"},               // any character between the groups
        {"027 06", "\x1b"},  // a short trailing group is ignored
        {"ABC 069", std::string("\0E", 2)},
        {"300", ","},  // low 8 bits
        {"", ""},
    };
    // The visual text goes into the failure message, so a failing case names itself.
    for (const Case& c : toBytes) EXPECT_EQ(VisualCodeToCode(c.visual), c.bytes) << c.visual;
    // The reverse direction writes each byte as three decimal digits with leading zeros and puts a
    // blank between groups, so byte 0 becomes "000" and 0xff becomes "255".
    EXPECT_EQ(CodeToVisualCode("\x1b"
                               "E"),
              "027 069");
    EXPECT_EQ(CodeToVisualCode(std::string(1, '\0')), "000");
    EXPECT_EQ(CodeToVisualCode(""), "");
    EXPECT_EQ(CodeToVisualCode("\xff"), "255");
}

// Names and descriptions are parallel lists of 94 entries, both without duplicates, so one index
// ties a name to its description.
TEST(CodeActions, NinetyFourNamesWithUniqueCzechDescriptions) {
    const auto& names = CodeActionNames();
    ASSERT_EQ(names.size(), 94u);
    std::vector<std::string> descriptions;
    LoadActionsToList(descriptions);
    ASSERT_EQ(descriptions.size(), 94u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 94u);
    EXPECT_EQ(std::set<std::string>(descriptions.begin(), descriptions.end()).size(), 94u);
    EXPECT_EQ(names.front(), "NoAction");
    EXPECT_EQ(names[7], "10CPI+RESET");
    EXPECT_EQ(names.back(), "PrintListText");
    // Indexes 13 and 72 pin the description order to the name order.
    EXPECT_EQ(descriptions[13], Ansi("Zapni kondenzované písmo)"));
    EXPECT_EQ(descriptions[72], Ansi("Zpracovat sadu řídících kódů"));

    // Both lookups match the exact text only. A change of case finds nothing and gives an empty
    // string, and so does a name passed where a description is expected.
    EXPECT_EQ(TxtActionToAction(Ansi("Žádná akce")), "NoAction");
    EXPECT_EQ(TxtActionToAction(Ansi("žádná akce")), "");
    EXPECT_EQ(TxtActionToAction("NoAction"), "");
    EXPECT_EQ(ActionToStrAction("ColorGreen"), Ansi("Barva textu - zelená"));
    EXPECT_EQ(ActionToStrAction("colorgreen"), "");
}

// Code pages are listed as text that begins with the number. TxtCodePageToInt takes the number
// from such a list entry, but a bare "852" yields 0. CodePageToStr gives an empty string for 437,
// which is not in the list.
TEST(CodeTableLists, CodePagesTypesAndPageFormats) {
    std::vector<std::string> pages;
    LoadCodePageToList(pages);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[1], Ansi("895 Kamenický"));
    EXPECT_EQ(TxtCodePageToInt("852 Latin II"), 852);
    EXPECT_EQ(TxtCodePageToInt(Ansi("895 Kamenický")), 895);
    EXPECT_EQ(TxtCodePageToInt("852"), 0);
    EXPECT_EQ(CodePageToStr(1250), "1250 Windows Latin 2 Central Europe");
    EXPECT_EQ(CodePageToStr(437), "");

    // Six type names. Out-of-range values such as 9 and -1 fall back to 0, and a valid 4 is kept.
    EXPECT_EQ(ControlCodeTypeNames().size(), 6u);
    EXPECT_EQ(ControlCodeTypeNames()[4], Ansi("Uživatelská sada 2"));
    EXPECT_EQ(NormalizeControlCodeType(9), 0);
    EXPECT_EQ(NormalizeControlCodeType(-1), 0);
    EXPECT_EQ(NormalizeControlCodeType(4), 4);

    // In each checked pair the number equals the pair's position in the list, e.g. "A4" is at 2
    // and is paired with 2.
    std::vector<std::pair<std::string, int>> formats;
    LoadPdfInternaPageFormats(formats);
    ASSERT_EQ(formats.size(), 20u);
    EXPECT_EQ(formats[2], std::make_pair(std::string("A4"), 2));
    EXPECT_EQ(formats[19], std::make_pair(Ansi("Obálka č.11"), 19));
    // In this environment CanCapturePort answers false and the load-high string is the fixed "lh".
    EXPECT_FALSE(CanCapturePort());
    EXPECT_EQ(GetLoadHiString(), "lh");
}

// Returns the first row with these bytes and this action, and with the given code type unless type
// is negative (the default -1 matches any type). It returns nullptr when nothing matches, so
// callers check it with ASSERT_NE before using it.
const TCodeRec* FindRow(const TCodeList& list, std::string_view code, std::string_view action, int type = -1) {
    for (const TCodeRec& r : list)
        if (r.Code == code && r.Action == action && (type < 0 || r.ControlCodeType == type)) return &r;
    return nullptr;
}

TEST(FactoryCodes, FillsTheWholeTable) {
    TCodeList list;
    list.push_back(TCodeRec{});  // the fill replaces what was there
    DefaultPrintCodes(list, false);
    // 331 = 33 + 170 + 128 rows over types 0, 1 and 2, as counted below, so the placeholder row
    // did not survive.
    ASSERT_EQ(list.size(), 331u);
    int perType[3] = {0, 0, 0};
    int notExecuted = 0;
    for (const TCodeRec& r : list) {
        // ASSERT rather than EXPECT, because an out-of-range type would index past perType.
        ASSERT_TRUE(r.ControlCodeType >= 0 && r.ControlCodeType <= 2);
        ++perType[r.ControlCodeType];
        EXPECT_TRUE(IsCodeAction(r.Action)) << r.Action;
        // The text form must agree with the bytes, so the two fields cannot drift apart in the
        // factory table.
        EXPECT_EQ(r.VisualCode, CodeToVisualCode(r.Code));
        EXPECT_TRUE(r.ActAddInfo.empty());
        EXPECT_FALSE(r.Name.empty());
        // Rows marked as not executed must be of type 2 or be the single byte 0x1a. There are 74
        // of them in all.
        if (r.Comment == Ansi("Povel se neprovádí.")) {
            ++notExecuted;
            EXPECT_TRUE(r.ControlCodeType == 2 || r.Code == "\x1a") << r.VisualCode;
        }
    }
    EXPECT_EQ(perType[1], 170);
    EXPECT_EQ(perType[2], 128);
    EXPECT_EQ(perType[0], 33);
    EXPECT_EQ(notExecuted, 62 + 1 + 7 + 3 + 1);

    // A copy is checked so that the filled list stays the reference. A full factory table needs
    // nothing added.
    TCodeList again = list;
    ChceckSpecCodes(again);
    EXPECT_EQ(again, list);  // every built-in command is already there

    // Rows whose texts the table spells out.
    const TCodeRec* reset = FindRow(list,
                                    "\x1b"
                                    "E",
                                    "NoAction");
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->Name, Ansi("Inicializace tiskárny (HP)"));
    EXPECT_TRUE(reset->Comment.starts_with(Ansi("Pokud jsou v tiskových souborech příkazy standardu Epson")));
    const TCodeRec* courier = FindRow(list, "\x1b(s4099T", "NoAction");
    ASSERT_NE(courier, nullptr);
    EXPECT_EQ(courier->Name, "Typeface Family\tCourier (HP)");
    const TCodeRec* picture = FindRow(list, "\x1b{PICT}", "PrintPicture");
    ASSERT_NE(picture, nullptr);
    // EndChar is compared as a byte value: 1 for the picture command and the '#' character for the
    // top margin.
    EXPECT_EQ(picture->EndChar, 1);
    EXPECT_EQ(picture->Name, Ansi("Tisk obrázku"));
    const TCodeRec* kamenicky = FindRow(list, "\x1b(1\xfeU", "InpCode895");
    ASSERT_NE(kamenicky, nullptr);
    EXPECT_EQ(kamenicky->Comment, Ansi("Uživatelská sekvence. Nastavte si ji dle povelů používaných programemv DOSu."));
    const TCodeRec* topMargin = FindRow(list, "\x1b#TM", "SetTopMargin");
    ASSERT_NE(topMargin, nullptr);
    EXPECT_EQ(topMargin->EndChar, '#');
}

// The expected order was made independently from the published lists: stable, descending by
// VisualCode, PCL rows that act before PCL rows that do nothing.
TEST(FactoryCodes, SortedOrderIsFixed) {
    // SG_TEST_DATA_DIR names the test data folder. Each line of the file is one row, written as
    // VisualCode|type|Action|CharsAfterCode|EndChar in table order.
    std::ifstream in(SG_TEST_DATA_DIR "/factory-codes-descending.txt");
    ASSERT_TRUE(in);
    std::vector<std::string> expected;
    for (std::string line; std::getline(in, line);) expected.push_back(line);

    TCodeList list;
    DefaultPrintCodes(list, false);
    // The sizes must match first, so the loop below cannot read past the expected lines.
    ASSERT_EQ(list.size(), expected.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const TCodeRec& r = list[i];
        // to_string prints EndChar as its byte value, e.g. 35 for '#'.
        std::string got = r.VisualCode + "|" + std::to_string(r.ControlCodeType) + "|" + r.Action + "|" +
                          std::to_string(r.CharsAfterCode) + "|" + std::to_string(r.EndChar);
        EXPECT_EQ(got, expected[i]) << "row " << i;
    }
    // Every code comes before each shorter code that is its prefix.
    for (size_t i = 0; i < list.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(list[i].Code.size() > list[j].Code.size() && list[i].Code.starts_with(list[j].Code))
                << list[i].VisualCode << " after " << list[j].VisualCode;

    // Ascending keeps equal codes in the same order.
    TCodeList ascending;
    // Passing true asks for ascending order. pos gives l.size() for a missing row, which places it
    // after every row that is present.
    DefaultPrintCodes(ascending, true);
    auto pos = [](const TCodeList& l, std::string_view code, std::string_view action) {
        for (size_t i = 0; i < l.size(); ++i)
            if (l[i].Code == code && l[i].Action == action) return i;
        return l.size();
    };
    // The same three pairs are checked in both directions. Rows with equal bytes keep their table
    // order whichever way the sort runs, e.g. the acting FontSize20CPI row stays before the
    // NoAction row with the same bytes.
    for (const TCodeList* l : {&list, &ascending}) {
        EXPECT_LT(pos(*l, "\x1b(s20h3T", "FontSize20CPI"), pos(*l, "\x1b(s20h3T", "NoAction"));
        EXPECT_LT(pos(*l, "\x1b(17U", "InpCode852"), pos(*l, "\x1b(17U", "NoAction"));
        EXPECT_LT(pos(*l,
                      "\x1b"
                      "E",
                      "NoAction"),
                  pos(*l,
                      "\x1b"
                      "E",
                      "FontBoldOn"));
    }
}

// One built-in row is removed. ChceckSpecCodes appends it again at the end with type 1, its action
// and end character 0, so 330 rows become 331.
TEST(FactoryCodes, BuiltInCommandsComeBack) {
    TCodeList list;
    DefaultPrintCodes(list, false);
    std::erase_if(list, [](const TCodeRec& r) { return r.Code == "\x1b{PDF}"; });
    ASSERT_EQ(list.size(), 330u);
    ChceckSpecCodes(list);
    ASSERT_EQ(list.size(), 331u);
    EXPECT_EQ(list.back().Code, "\x1b{PDF}");
    EXPECT_EQ(list.back().ControlCodeType, 1);
    EXPECT_EQ(list.back().Action, "PrintToPDFPrinter");
    EXPECT_EQ(list.back().EndChar, 0);

    // On an empty list all 25 built-in rows are added in a fixed order, spot-checked at indexes 1,
    // 7 and 13.
    TCodeList empty;
    ChceckSpecCodes(empty);
    ASSERT_EQ(empty.size(), 25u);
    EXPECT_EQ(empty[13].Code, "\x1b{PDFFILENAME:");
    EXPECT_EQ(empty[7].Name, Ansi("Výstup do PDF se zadáním jména souboru 2"));
    EXPECT_EQ(empty[1].Code, "\x1b{PDF\x01");

    // Same bytes, another action: a second row.
    TCodeRow row{"\x1b{PDF}", "x", 0, "NoAction", "", "", 0, 0};
    // ChceckCode returns true when it adds the row and false when an equal row is already there,
    // so the second call leaves the size at 26.
    EXPECT_TRUE(ChceckCode(empty, row));
    EXPECT_FALSE(ChceckCode(empty, row));
    EXPECT_EQ(empty.size(), 26u);
}

// Six rows of type 3 go into an empty list. A second run adds none, so the function checks for
// existing rows before adding.
TEST(FactoryCodes, T602CodesOfUserSetOne) {
    TCodeList list;
    ChceckT602SpecCodes(list);
    ASSERT_EQ(list.size(), 6u);
    for (const TCodeRec& r : list) EXPECT_EQ(r.ControlCodeType, 3);
    EXPECT_EQ(list[4].VisualCode, "003");
    EXPECT_EQ(list[4].Action, "LineHeight1/6");
    EXPECT_EQ(list[2].Name, Ansi("T602 Podšrtnuté písmo zap/vyp"));
    ChceckT602SpecCodes(list);
    EXPECT_EQ(list.size(), 6u);
}

}  // namespace
}  // namespace sg
