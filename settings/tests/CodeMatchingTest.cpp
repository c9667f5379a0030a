/*
 * Tests how control codes in print data are matched against a code table, using the factory table
 * from Factory and small lists built with AddCode. They check MatchControlCode case by case, that
 * a TCodeMatcher finds the same rows as the table's walk, and that LoopThrowControlList consumes
 * codes and reports a failing action. They also check the helpers FindCodeByComment,
 * ParseCodeNumber, ParamEnd and PictStrToSingle. The only shared state is the factory table: every
 * test reads it, and the test that adds rows works on a copy.
 */
#include "base/text/Ansi.h"
#include "settings/CodeMatching.h"
#include "settings/CodeTable.h"
#include "settings/FactoryCodes.h"
#include "settings/TCodeMatcher.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

namespace sg {
namespace {

// The static local is built on the first call only, so every test reads one factory table.
const TCodeList& Factory() {
    static const TCodeList list = [] {
        TCodeList l;
        DefaultPrintCodes(l, false);
        return l;
    }();
    return list;
}

// One expected match: mode is the folder's control code type, pos the offset the search starts at,
// and length the bytes the match takes; a type of -1 skips the row-type check.
struct MatchCase {
    const char* what;
    int mode;
    std::string data;
    size_t pos;
    const char* action;  // nullptr: nothing matches
    std::string param;
    double value;
    size_t length;
    int type = -1;  // the matched row's type, when it matters
};

TEST(CodeMatching, PclAndEpsonSequencesAgainstTheFactoryTable) {
    const std::string esc = "\x1b";
    // Lengths count every byte from ESC: "\x1b(s12.5h" is 8 bytes, and the clamped copies code is
    // 3 + 26 digits + 1 = 30. The fixed row for ESC ( s 10 H is chosen over the numeric pitch row.
    // An embedded command whose parameter is not a number gives the value -1.
    const MatchCase cases[] = {
        {"PCL pitch with a number", 1, esc + "(s11H", 0, "CharsPerInch", "11", 11, 6},
        {"value must be above 0", 1, esc + "(s0H", 0, nullptr, "", 0, 0},
        {"end byte in either case", 1, esc + "(s12.5hxyz", 0, "CharsPerInch", "12.5", 12.5, 8},
        {"decimal comma", 1, esc + "&a1,5C", 0, "HorizontalPosition", "1,5", 1.5, 7},
        {"not a number", 1, esc + "&a1.2.3C", 0, nullptr, "", 0, 0},
        {"combined sequence stops at the first end", 1, esc + "(s10h0s3b4099T", 0, "CharsPerInch", "10", 10, 6},
        {"fixed code wins over its prefix", 1, esc + "(s10H", 0, "10CPI+RESET", "", 0, 6},
        {"fixed code of the same bytes", 1, esc + "&a+45V", 0, "IndexOff", "", 0, 7},
        {"signed move", 1, esc + "&a+30V", 0, "DecipointForwardY", "30", 30, 7},
        {"huge number is clamped", 1, esc + "&l99999999999999999999999999X", 0, "Copies", "99999999999999999999999999",
         MaxCodeParamValue, 30},
        {"numeric parameter interrupted", 1, esc + "&l12", 0, nullptr, "", 0, 0},
        {"code in mid-line", 1, "abc" + esc + "(s3B", 3, "FontBoldOn", "", 0, 5},
        {"PCL code in an Epson folder", 2, esc + "(s3B", 0, nullptr, "", 0, 0},
        {"ESC E in a PCL folder", 1, esc + "E", 0, "NoAction", "", 0, 2, 1},
        {"ESC E in an Epson folder", 2, esc + "E", 0, "FontBoldOn", "", 0, 2, 2},
        {"ESC E in a folder of all codes", 0, esc + "E", 0, "NoAction", "", 0, 2, 1},
        {"type outside 0..5 reads as 0", 9, esc + "E", 0, "NoAction", "", 0, 2, 1},
        {"Epson spacing n/180", 2, esc + "3$", 0, "LineHeightN/180", "$", 36, 3},
        {"n/180 at the end of the buffer", 2, esc + "3", 0, "LineHeightN/180", "", 0, 3},
        {"master select", 2, esc + "!" + std::string(1, '\x18'), 0, "BitFont", "\x18", 0, 3},
        {"fixed parameter read as a number", 2, esc + "C" + "66", 0, "NoAction", "6", 6, 3},
        {"longer fixed code first", 2, esc + "C" + std::string(1, '\0') + "\x0b", 0, "NoAction", "\x0b", 0, 4},
        {"fixed parameter cut by the end", 2, esc + "(V" + "\x02", 0, "NoAction", "\x02", 0, 7},
        {"single control byte", 2, "\x0f", 0, "CondensedOn", "", 0, 1},
        {"embedded command in every folder", 2, esc + "{PDF:out.pdf}rest", 0, "PrintToPDFPrintName", "out.pdf", -1, 14},
        {"embedded command with byte 1", 1, esc + "{MAIL\x01" + "a@b.cz}", 0, "Mail", "a@b.cz", -1, 14},
        {"embedded command without end", 1, esc + "{MAIL:a@b.cz", 0, nullptr, "", 0, 0},
        {"picture by number", 1, esc + "{PICT}12ab\x01", 0, "PrintPicture", "12ab", 12, 12},
        {"picture by file name", 1, esc + "{PICT}C:\\a.bmp\x01", 0, "PrintPicture", "C:\\a.bmp", -1, 16},
        {"command without parameter", 1, esc + "{PDF}", 0, "PrintToPDFPrinter", "", 0, 6},
        {"plain text", 0, "Hello", 0, nullptr, "", 0, 0},
        {"position at the end", 0, esc, 1, nullptr, "", 0, 0},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = MatchControlCode(Factory(), c.mode, c.data, c.pos);
        // A null action expects no match; the message names the action found instead.
        if (!c.action) {
            EXPECT_FALSE(m.has_value()) << (m ? m->Row->Action : "");
            continue;
        }
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(m->Row->Action, c.action);
        EXPECT_EQ(m->Param, c.param);
        EXPECT_DOUBLE_EQ(m->Value, c.value);
        EXPECT_EQ(m->Length, c.length);
        // The type tells apart the rows for ESC E: the PCL one of type 1 and the Epson one of type
        // 2.
        if (c.type >= 0) { EXPECT_EQ(m->Row->ControlCodeType, c.type); }
    }
}

TEST(CodeMatching, TextParameterNeedsTheExactEndByte) {
    TCodeList list;
    AddCode(list, {"\x1bT", "font", 0, "SetFont", "", "", 0, 'X'});
    AddCode(list, {"\x1bN", "pitch", 0, "CharsPerInch", "", "", 0, 'X'});
    // The text parameter runs up to the exact 'X', so the lowercase x stays inside it.
    auto text = MatchControlCode(list, 0, "\x1bTabcxdefXg", 0);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Param, "abcxdef");
    // A numeric parameter also ends at the lowercase x: ESC, N, "12" and x make the 5 bytes.
    auto number = MatchControlCode(list, 0, "\x1bN12xg", 0);
    ASSERT_TRUE(number);
    EXPECT_EQ(number->Param, "12");
    EXPECT_EQ(number->Length, 5u);
}

// Asked for a whole command, a row for a part of it is passed over, wherever it stands.
TEST(CodeMatching, ARowForTheWholeIsFoundBehindARowForAPart) {
    TCodeList list;
    AddCode(list, {"\x1b&l26a", "part", 1, "PaperFormatA4", "", "", 0, 0});
    AddCode(list, {"\x1b&l", "number", 1, "LinesPerInch", "", "", 0, 'D'});
    AddCode(list, {"\x1b&l26a0o0E", "whole", 1, "FontBoldOn", "", "", 0, 0});
    const std::string data = "\x1b&l26a0o0Etext";
    // The fifth argument is the least length a match must have. The data is 10 bytes, the part row
    // takes 6 and the whole row 10, so a minimum of 10 skips the part and 11 finds nothing.
    EXPECT_EQ(MatchControlCode(list, 1, data, 0)->Row->Name, "part");
    EXPECT_EQ(MatchControlCode(list, 1, data, 0, 10)->Row->Name, "whole");
    EXPECT_FALSE(MatchControlCode(list, 1, data, 0, 11).has_value());
    // The numeric row takes all 5 bytes of its code, so it meets a minimum of 5 but not 6.
    EXPECT_EQ(MatchControlCode(list, 1, "\x1b&l6D", 0, 5)->Row->Name, "number");
    EXPECT_FALSE(MatchControlCode(list, 1, "\x1b&l6D", 0, 6).has_value());
}

// The matcher a job keeps finds the row the table's walk finds, for every kind of row and data.
TEST(CodeMatching, TheMatcherFindsWhatTheTableFinds) {
    // Extra rows add an empty code and a user set of type 3 to the factory rows.
    TCodeList list = Factory();
    AddCode(list, {"", "empty", 0, "NoAction", "", "", 0, 0});
    AddCode(list, {"\x02", "t602", 3, "ChangeBoldOnOff", "", "", 0, 0});
    std::vector<std::string> data = {"", "\x1b", "\x0f", "\x1b{PDF:a}", "\x1b&l26a0o0E", "\x1b(s16.67H", "ab"};
    // Each code with assorted tails, and each code less its last byte, probes the ends of
    // parameters and cut-off codes.
    for (const TCodeRec& row : list) {
        for (const std::string tail : {"", "12H", "x", "\x01\x02\x03", "0.5,2}"}) data.push_back(row.Code + tail);
        if (!row.Code.empty()) data.push_back(row.Code.substr(0, row.Code.size() - 1));
    }
    // The fixed seed gives the same 2000 random sequences, each ESC and up to five pieces, on
    // every run.
    std::mt19937 random(11);
    const std::string_view pieces = "&l(s*p%0123456789.EHDXabc\x01";
    for (int i = 0; i < 2000; ++i) {
        std::string bytes = "\x1b";
        for (int n = static_cast<int>(random() % 6); n > 0; --n) bytes += pieces[random() % pieces.size()];
        data.push_back(bytes);
    }
    const TCodeMatcher matcher(&list);
    for (const std::string& text : data) {
        // Every mode from 0 to 5 and three minimum lengths are compared.
        for (int mode = 0; mode <= 5; ++mode) {
            for (const size_t minLength : {0u, 3u, 6u}) {
                SCOPED_TRACE(::testing::PrintToString(text) + " mode " + std::to_string(mode));
                const auto walked = MatchControlCode(list, mode, text, 0, minLength);
                const auto found = matcher.Match(mode, text, 0, minLength);
                ASSERT_EQ(found.has_value(), walked.has_value());
                if (!walked) continue;
                EXPECT_EQ(found->Row, walked->Row);
                EXPECT_EQ(found->Length, walked->Length);
                EXPECT_EQ(found->Param, walked->Param);
            }
        }
    }
    // A default-constructed matcher finds nothing, not even ESC E.
    EXPECT_FALSE(TCodeMatcher()
                     .Match(0,
                            "\x1b"
                            "E",
                            0)
                     .has_value());
}

TEST(CodeMatching, UserSetsApplyOnlyToTheirOwnFolders) {
    TCodeList list;
    AddCode(list, {"\x02", "t602", 3, "ChangeBoldOnOff", "", "", 0, 0});
    AddCode(list, {"\x02", "all", 0, "NoAction", "", "", 0, 0});
    // The type-3 row, though listed first, serves folders of type 3 and of all codes; folders of
    // type 4 and 1 get the row for all codes.
    EXPECT_EQ(MatchControlCode(list, 3, "\x02", 0)->Row->Name, "t602");
    EXPECT_EQ(MatchControlCode(list, 0, "\x02", 0)->Row->Name, "t602");
    EXPECT_EQ(MatchControlCode(list, 4, "\x02", 0)->Row->Name, "all");
    EXPECT_EQ(MatchControlCode(list, 1, "\x02", 0)->Row->Name, "all");
}

TEST(CodeMatching, LoopRunsTheActionAndReportsItsFailure) {
    const std::string line = "\x1b(s3Bx\x1b&l2X";
    std::vector<std::string> ran;
    std::vector<std::string> errors;
    auto run = [&](const TCodeRec& row, const std::string& param, double value) {
        ran.push_back(row.Action + ":" + param + ":" + std::to_string(static_cast<int>(value)));
        if (row.Action == "Copies") throw std::runtime_error("no paper");
    };
    auto report = [&](const std::string& message, const std::exception&) { errors.push_back(message); };

    size_t column = 0;
    // ESC ( s 3 B takes 5 bytes, so column moves to 5 and true comes back.
    EXPECT_TRUE(LoopThrowControlList(Factory(), 1, line, column, false, run, report));
    EXPECT_EQ(column, 5u);
    // At column 5 stands 'x', which no code starts, so the call returns false and leaves column as
    // it was.
    EXPECT_FALSE(LoopThrowControlList(Factory(), 1, line, column, false, run, report));
    EXPECT_EQ(column, 5u);
    column = 6;
    // ESC & l 2 X runs to the line's end. The Copies action throws, and the report gets the
    // action's text and the exception's message joined by CRLF. The call still returns true.
    EXPECT_TRUE(LoopThrowControlList(Factory(), 1, line, column, false, run, report));
    EXPECT_EQ(column, line.size());  // consumed although the action failed
    ASSERT_EQ(ran.size(), 2u);
    EXPECT_EQ(ran[0], "FontBoldOn::0");
    EXPECT_EQ(ran[1], "Copies:2:2");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], Utf8ToAnsi("Chyba při vykonání příkazu Počet kopií (HP)\r\nno paper"));

    // CheckOnly consumes the same bytes without running anything.
    ran.clear();
    column = 6;
    EXPECT_TRUE(LoopThrowControlList(Factory(), 1, line, column, true, run, report));
    EXPECT_EQ(column, line.size());
    EXPECT_TRUE(ran.empty());
}

TEST(CodeMatching, FindCodeByComment) {
    TCodeList list;
    AddCode(list, {"\x1b"
                   "3",
                   "pcl", 1, "NoAction", "", "pcfand ctrl-ton", 0, 0});
    AddCode(list, {"\x1b"
                   "3",
                   "epson", 2, "NoAction", "", Utf8ToAnsi("řádky PcFand Ctrl-TON"), 1, 0});
    AddCode(list, {"\x1b&l", "end", 2, "NoAction", "", "PCFANDCTRL-TOFF", 2, 'D'});
    // A comment matches when it contains the searched text, ignoring case and blanks, in the ANSI
    // code page too. The result is the code followed by as many zeros as the row's seventh field
    // and then its end byte, so "\x1b&l" with 2 and 'D' gives "\x1b&l00D".
    EXPECT_EQ(FindCodeByComment(list, 2, "PCFANDCTRL-TON"),
              "\x1b"
              "30");
    EXPECT_EQ(FindCodeByComment(list, 0, "PCFANDCTRL-TON"),
              "\x1b"
              "3");
    EXPECT_EQ(FindCodeByComment(list, 2, Utf8ToAnsi("ŘÁDKY")),
              "\x1b"
              "30");
    EXPECT_EQ(FindCodeByComment(list, 2, "PCFANDCTRL-TOFF"), "\x1b&l00D");
    // A row of type 2 is not used for a PCL folder, and an empty search finds nothing.
    EXPECT_EQ(FindCodeByComment(list, 1, "PCFANDCTRL-TOFF"), "");
    EXPECT_EQ(FindCodeByComment(list, 0, ""), "");
}

TEST(CodeMatching, NumbersFromPrintData) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // Both decimal separators, blanks around the number, a sign and an exponent are accepted.
    // Results beyond MaxCodeParamValue are clamped to it, but one that overflows the double, as
    // 1e999, fails.
    const Case cases[] = {
        {"10", true, 10},
        {"1,5", true, 1.5},
        {"1.5", true, 1.5},
        {" 7 ", true, 7},
        {"-3", true, -3},
        {"+3", true, 3},
        {".5", true, 0.5},
        {"5.", true, 5},
        {"1e3", true, 1000},
        {"1e20", true, MaxCodeParamValue},
        {"-1e20", true, -MaxCodeParamValue},
        {"1e999", false, 0},
        {"123456789012345678901234567890", true, MaxCodeParamValue},
        {"1.2.3", false, 0},
        {"1,2.3", false, 0},
        {"", false, 0},
        {"abc", false, 0},
        {"1e", false, 0},
        {"12ab", false, 0},
        {"\x1b"
         "5",
         false, 0},
        {"-", false, 0},
        {"1 2", false, 0},
    };
    for (const Case& c : cases) {
        double v = -99;
        EXPECT_EQ(ParseCodeNumber(c.text, v), c.ok) << c.text;
        if (c.ok) { EXPECT_DOUBLE_EQ(v, c.value) << c.text; }
    }
    // ParamEnd gives the offset just past the end byte, matched in either case. It gives 0 when
    // '-' comes before the end byte, when the end byte is missing, or when the end byte lies
    // outside a byte.
    EXPECT_EQ(ParamEnd("10H", 'H'), 3u);
    EXPECT_EQ(ParamEnd("10h", 'H'), 3u);
    EXPECT_EQ(ParamEnd("1.0,\x1bH", 'H'), 6u);
    EXPECT_EQ(ParamEnd("H", 'H'), 1u);
    EXPECT_EQ(ParamEnd("1-H", 'H'), 0u);
    EXPECT_EQ(ParamEnd("10", 'H'), 0u);
    EXPECT_EQ(ParamEnd("10H", 300), 0u);
    // PictStrToSingle reads the leading digits, gives the default when there are none and clamps a
    // long run of nines to MaxCodeParamValue.
    EXPECT_FLOAT_EQ(PictStrToSingle("12ab", -1), 12);
    EXPECT_FLOAT_EQ(PictStrToSingle("ab12", -1), -1);
    EXPECT_FLOAT_EQ(PictStrToSingle(std::string(400, '9'), -1), static_cast<float>(MaxCodeParamValue));
}

}  // namespace
}  // namespace sg
