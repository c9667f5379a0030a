// PCL print data on the page engine: every command read by PCL's grammar, none of its bytes
// printed, the text where the job puts it.
#include "PageTestSupport.h"
#include "PrinterBytes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sg {
namespace {

using test::DrawnText;
using test::Joined;
using test::PageJob;

using test::Esc;

// Bytes a download or a picture holds: line ends, a form feed, escapes, letters.
std::string Payload(std::size_t count) {
    const std::string pattern(
        "\r\n\f\x1b"
        "E\x1b&l1O\x01QX\x00\xff\x1b",
        16);
    std::string data;
    while (data.size() < count) data += pattern;
    return data.substr(0, count);
}

const std::string kUel = Esc("%-12345X");

// On the recording printer (600 dpi, 10-pitch cells of 60 pixels, lines of 100) a glyph of the
// default font stands 5 pixels right of its cell's left edge, and its top 96 pixels above its
// baseline (the fake font is 120 pixels high, its ascent four fifths of that). The first line's
// baseline lies 86 pixels below the top, so its glyphs' tops are at -10.
constexpr int kGlyphLeft = 5;
constexpr int kAscent = 96;

struct Glyph {
    std::string text;
    int x, y;  // the glyph's left edge and top
};

// A glyph of the default font in the cell whose left edge is cellLeft, on the baseline.
Glyph At(std::string text, int cellLeft, int baseline) {
    return {std::move(text), cellLeft + kGlyphLeft, baseline - kAscent};
}

struct PclPrintCase {
    const char* name;
    std::string data;
    std::vector<int> codeModes;  // 1 PCL, 0 all codes
    std::string printed;         // every glyph of the document, in order
    std::vector<Glyph> glyphs;   // where some of them stand
};

const std::vector<PclPrintCase>& PrintCases() {
    static const std::vector<PclPrintCase> cases = [] {
        const std::string pjl = "@PJL JOB NAME=\"Faktura\"\r\n@PJL SET RESOLUTION=600\r\n@PJL ENTER LANGUAGE=PCL\r\n";
        const std::string digits(10000, '7');
        return std::vector<PclPrintCase>{
            // single commands, with and without rows in the table
            {"SingleCommands",
             "A" + Esc("9") + "B" + Esc("&k2G") + "C" + Esc("*c65E") + "D" + Esc("&l1H") + "E",
             {1},
             "ABCDE",
             {At("E", 240, 86)}},
            {"SingleCommandsBesideEpson",
             "A" + Esc("&k2G") + "B" + Esc("*c65E") + "C" + Esc("(8U") + "D",
             {0},
             "ABCD",
             {At("D", 180, 86)}},
            // combined: each command as if written alone
            {"CombinedSetUp",
             Esc("&l26a0o0E") + "A" + Esc("&l1x0l0E") + "B",
             {0, 1},
             "AB",
             {At("A", 0, 86), At("B", 60, 86)}},
            // 12 pitch: cells of 50 pixels, the 9-point font 38 wide
            {"CombinedFont",
             Esc("(s0p12h10v0s0b3T") + "A" + Esc("&l6d8C") + "B",
             {0, 1},
             "AB",
             {{"B", 50 + 25 - 19, -10}}},
            // unknown commands with their data
            {"UnknownWithData",
             Esc("*c100a2b0P") + Esc("&f7Y") + Esc("*c5W") + Payload(5) + Esc("*v3W") + Payload(3) + "A\r\nB",
             {0, 1},
             "AB",
             {At("A", 0, 86), At("B", 0, 186)}},
            {"SoftFontDownload",
             Esc("*c20D") + Esc(")s64W") + Payload(64) + Esc("*c65E") + Esc("(s22W") + Payload(22) + Esc("*c66E") +
                 Esc("(s22W") + Payload(22) + Esc("(20X") + "TEXT\r\n" + Esc("(3@") + "next",
             {0, 1},
             "TEXTnext",
             {At("T", 0, 86), At("n", 0, 186)}},
            // positioning, absolute: PCL units (300 an inch unless set), decipoints, columns and rows
            {"UnitsAbsolute", Esc("*p300x600Y") + "A", {0, 1}, "A", {At("A", 600, 1200)}},
            {"UnitsOfMeasure", Esc("&u600D") + Esc("*p300x600Y") + "A", {0, 1}, "A", {At("A", 300, 600)}},
            {"UnitsBackTo300ByAReset",
             Esc("&u600D") + Esc("E") + Esc("*p300x600Y") + "A",
             {1},
             "A",
             {At("A", 600, 1200)}},
            {"DecipointsAbsolute", Esc("&a720h1440V") + "A", {0, 1}, "A", {At("A", 600, 1200)}},
            {"ColumnsAndRowsAbsolute",
             Esc("&a10c5R") + "A" + Esc("&a0C") + "B",
             {0, 1},
             "AB",
             {At("A", 600, 500), At("B", 0, 500)}},
            // relative: from where the cursor is
            {"UnitsRelative",
             "A" + Esc("*p+300X") + "B" + Esc("*p600Y") + "C" + Esc("*p-300y-120X") + "D",
             {0, 1},
             "ABCD",
             {At("B", 660, 86), At("C", 720, 1200), At("D", 540, 600)}},
            {"DecipointsRelative",
             Esc("&a1440V") + "A" + Esc("&a+720H") + "B" + Esc("&a-720V") + "C" + Esc("&a+360V") + "D",
             {0, 1},
             "ABCD",
             {At("B", 660, 1200), At("C", 720, 600), At("D", 780, 900)}},
            {"ColumnsAndRowsRelative",
             "ABCD" + Esc("&a-2C") + "E" + Esc("&a+2R") + "F" + Esc("&a+3C") + "G",
             {0, 1},
             "ABCDEFG",
             {At("E", 120, 86), At("F", 180, 286), At("G", 420, 286)}},
            // a position after a line end holds: the line end is done first
            {"PositionAfterALineEnd",
             "X\r\n" + Esc("*p300x600Y") + "A\r\n" + Esc("&a10C") + "B",
             {0, 1},
             "XAB",
             {At("A", 600, 1200), At("B", 600, 1300)}},
            // outside the page the cursor stops at its edge
            {"PositionsStopAtThePage",
             Esc("&a" + digits + "R") + "A" + Esc("*p-99999X") + "B",
             {0, 1},
             "AB",
             {At("A", 0, 6600 - 14), At("B", 0, 6600 - 14)}},
            // PJL around the job
            {"PjlHeaderAndEnd",
             kUel + pjl + Esc("E") + "Faktura\r\n" + Esc("E") + kUel + "@PJL EOJ NAME=\"Faktura\"\r\n" + kUel,
             {0, 1},
             "Faktura",
             {At("F", 0, 86)}},
            // HP-GL/2 is no text
            {"HpGl2",
             "Before" + Esc("%0B") + "IN;SP1;PU0,0;PD100,100;LBLabel\x03;\r\nPU;\r\n" + Esc("%0A") + "After",
             {0, 1},
             "BeforeAfter",
             {At("A", 360, 86)}},
            // a raster picture with its rows
            {"Raster",
             Esc("*t300R") + Esc("*r1A") + Esc("*b0m4W") + Payload(4) + Esc("*b4W") + Payload(4) + Esc("*b1Y") +
                 Esc("*rC") + "Text",
             {0, 1},
             "Text",
             {At("T", 0, 86)}},
            // a macro is defined, not printed where it is
            {"MacroDefinition",
             Esc("&f7y0X") + "MACRO" + Esc("*p100Y") + "more\r\n" + Esc("&f1X") + "After" + Esc("&f7y2X"),
             {0, 1},
             "After",
             {At("A", 0, 86)}},
            // cut short by the end of the file
            {"CutInAValue", "Text" + Esc("&l26"), {0, 1}, "Text", {}},
            {"CutInItsData", "Text" + Esc("*b100W") + "ab", {0, 1}, "Text", {}},
            {"CutAfterItsGroup", "Text\r\n" + Esc("(s"), {0, 1}, "Text", {}},
        };
    }();
    return cases;
}

// A case on its own: a failure leaves the other cases to run.
void CheckPrint(const PclPrintCase& c, int codeMode) {
    PageJob job;
    ASSERT_TRUE(job.Print(c.data, codeMode));
    const auto pages = job.TextPages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(Joined(pages[0]), c.printed);
    for (const Glyph& g : c.glyphs) {
        const auto it =
            std::find_if(pages[0].begin(), pages[0].end(), [&](const DrawnText& t) { return t.Text == g.text; });
        ASSERT_NE(it, pages[0].end()) << g.text;
        EXPECT_EQ(it->X, g.x) << g.text;
        EXPECT_EQ(it->Y, g.y) << g.text;
    }
    EXPECT_TRUE(job.errors.empty()) << job.errors.front();
}

TEST(PclPrint, CommandsPrintNothingAndPlaceTheText) {
    for (const PclPrintCase& c : PrintCases()) {
        for (const int codeMode : c.codeModes) {
            SCOPED_TRACE(std::string(c.name) + " with codes " + std::to_string(codeMode));
            CheckPrint(c, codeMode);
        }
    }
}

// The table keeps deciding what a command does: a row written for a whole combined command
// matches it first, wherever it stands in the table, before the rows of its parts.
TEST(PclPrint, ARowForAWholeCombinedCommandMatchesItFirst) {
    PageJob job;
    TCodeRec row;
    row.Code = Esc("&l26a0o0E");
    row.Action = "FontBoldOn";
    row.ControlCodeType = 1;
    job.codes.push_back(row);  // after the factory's row for ESC&l26a
    ASSERT_TRUE(job.Print(Esc("&l26a0o0E") + "A", 1));
    const auto texts = job.Texts();
    ASSERT_EQ(Joined(texts), "A");
    EXPECT_THAT(texts[0].Font, ::testing::HasSubstr("w700"));

    // The factory's row for a whole font selection (17 pitch) against its parts (15 pitch, bold).
    PageJob whole, parts;
    ASSERT_TRUE(whole.Print(Esc("(s0p15h0s3b4102T") + "A", 1));
    ASSERT_TRUE(parts.Print(Esc("(s17H") + "A", 1));
    EXPECT_EQ(whole.Texts().at(0).Font, parts.Texts().at(0).Font);
}

}  // namespace
}  // namespace sg
