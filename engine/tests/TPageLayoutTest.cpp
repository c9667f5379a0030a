#include "PageTestSupport.h"
#include "base/text/Ansi.h"
#include "engine/input/DocumentPrePasses.h"
#include "engine/input/ReservedPrinterNames.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <malloc.h>
#include <functional>
#include <random>

namespace sg {
namespace {

using test::DrawnText;
using test::Find;
using test::Joined;
using test::PageJob;
using ::testing::HasSubstr;
using ::testing::Not;

struct TFragmentCase {
    const char* name;
    std::string data;
    int codeMode;
    int codePage;
    std::function<void(const std::vector<std::vector<DrawnText>>& pages)> check;
};

// The default 10-pitch font is Courier New 12 pt: at 600 dpi the fake measures it 50 pixels wide
// and 120 high, and the job keeps that height for every pitch. The first glyph of a page sits at
// x = cell/2 - width/2 = 5 and y = line - line/2 - height/2 = -10.
std::vector<TFragmentCase> FragmentCases() {
    const std::string esc = "\x1b";
    return {
        {"PlainTextAdvancesByTheCell", "AB", 0, 852,
         [](const auto& pages) {
             ASSERT_EQ(pages.size(), 1u);
             const auto& a = Find(pages[0], "A");
             EXPECT_EQ(a.X, 5);
             EXPECT_EQ(a.Y, -10);
             EXPECT_EQ(a.Font, "Courier New 120/50 w400 cs238");
             EXPECT_EQ(Find(pages[0], "B").X, 65);
         }},
        {"PclPitchSwitchTo12", "A" + esc + "(s12HB", 1, 852,
         [](const auto& pages) {
             const auto& b = Find(pages[0], "B");
             EXPECT_EQ(b.X, 60 + 25 - 19);  // the 12-pitch cell is 50, the 9-point font 38 wide
             EXPECT_EQ(b.Font, "Courier New 120/38 w400 cs238");
         }},
        {"EpsonElitePitchAndCondensed",
         esc + "MAB\x0f"
               "C",
         2, 852,
         [](const auto& pages) {
             EXPECT_EQ(Find(pages[0], "B").X - Find(pages[0], "A").X, 50);
             // condensed from 12 pitch is 20 pitch: cells of 30 pixels
             const auto& c = Find(pages[0], "C");
             EXPECT_EQ(c.X, 100 + 15 - 12);  // the 6-point 20-pitch font is 25 wide
             EXPECT_EQ(c.Font, "Courier New 120/25 w400 cs238");
         }},
        {"PclBoldOnAndOff", "A" + esc + "(s3BB" + esc + "(s0BC", 1, 852,
         [](const auto& pages) {
             EXPECT_THAT(Find(pages[0], "A").Font, HasSubstr("w400"));
             EXPECT_THAT(Find(pages[0], "B").Font, HasSubstr("w700"));
             EXPECT_THAT(Find(pages[0], "C").Font, HasSubstr("w400"));
             EXPECT_EQ(Find(pages[0], "C").X, 125);
         }},
        {"EpsonBoldOnAndOff", esc + "EA" + esc + "FB", 2, 852,
         [](const auto& pages) {
             EXPECT_THAT(Find(pages[0], "A").Font, HasSubstr("w700"));
             EXPECT_THAT(Find(pages[0], "B").Font, HasSubstr("w400"));
         }},
        {"EpsonUnderlineDrawsBlanksOnlyWhileOn", esc + "-1A B" + esc + "-0C D", 2, 852,
         [](const auto& pages) {
             EXPECT_EQ(Joined(pages[0]), "A BCD");
             EXPECT_THAT(Find(pages[0], " ").Font, HasSubstr("underline"));
             EXPECT_THAT(Find(pages[0], "C").Font, Not(HasSubstr("underline")));
             EXPECT_EQ(Find(pages[0], "D").X, 5 + 5 * 60);  // the blank keeps its cell
         }},
        {"PclUnderlineOnAndOffInTheShortForm", "A" + esc + "&dDB C" + esc + "&d@D", 1, 852,
         [](const auto& pages) {
             EXPECT_EQ(Joined(pages[0]), "AB CD");  // the codes print nothing
             EXPECT_THAT(Find(pages[0], "A").Font, Not(HasSubstr("underline")));
             EXPECT_THAT(Find(pages[0], "B").Font, HasSubstr("underline"));
             EXPECT_THAT(Find(pages[0], "C").Font, HasSubstr("underline"));
             EXPECT_THAT(Find(pages[0], "D").Font, Not(HasSubstr("underline")));
         }},
        {"EpsonLineSpacingSixThenEight", "A\r\nB\r\n" + esc + "0C\r\nD", 2, 852,
         [](const auto& pages) {
             EXPECT_EQ(Find(pages[0], "B").Y - Find(pages[0], "A").Y, 100);
             EXPECT_EQ(Find(pages[0], "D").Y - Find(pages[0], "C").Y, 75);
         }},
        {"PclLinesPerInch8", esc + "&l8DA\r\nB", 1, 852,
         [](const auto& pages) { EXPECT_EQ(Find(pages[0], "B").Y - Find(pages[0], "A").Y, 75); }},
        {"FormFeedStartsANewSheet", "A\r\n\fB", 0, 852,
         [](const auto& pages) {
             ASSERT_EQ(pages.size(), 2u);
             EXPECT_EQ(Joined(pages[1]), "B");
             EXPECT_EQ(Find(pages[1], "B").Y, -10);
         }},
        {"TrailingFormFeedMakesNoEmptyPage", "A\r\n\f\r\n", 0, 852,
         [](const auto& pages) { EXPECT_EQ(pages.size(), 1u); }},
        {"LeadingFormFeedsMakeNoEmptyPage", "\f\f\fA", 0, 852,
         [](const auto& pages) {
             ASSERT_EQ(pages.size(), 1u);
             EXPECT_EQ(Find(pages[0], "A").Y, -10);
         }},
        {"PclHorizontalPosition", esc + "&a10CA", 1, 852,
         [](const auto& pages) { EXPECT_EQ(Find(pages[0], "A").X, 5 + 10 * 60); }},
        {"LeftMarginCommandInMillimetres", esc + "#LM10#A", 0, 852,
         [](const auto& pages) { EXPECT_EQ(Find(pages[0], "A").X, 236 + 5); }},
        {"EpsonDoubleWidth", esc + "W1AB", 2, 852,
         [](const auto& pages) {
             const auto& a = Find(pages[0], "A");
             EXPECT_EQ(a.X, 60 - 50);
             EXPECT_EQ(a.Font, "Courier New 120/100 w400 cs238");
             EXPECT_EQ(Find(pages[0], "B").X, 120 + 10);
         }},
        {"CzechIn852",
         "P\xfd\xa1li\xe7 \xa7lu\x9c"
         "ou\x9fk\xec",
         0, 852, [](const auto& pages) { EXPECT_EQ(AnsiToUtf8(Joined(pages[0])), "Přílišžluťoučký"); }},
        {"CzechIn895",
         "P\xa9\xa1li\xa8 \x91lu\x9f"
         "ou\x87k\x98",
         0, 895, [](const auto& pages) { EXPECT_EQ(AnsiToUtf8(Joined(pages[0])), "Přílišžluťoučký"); }},
        {"PitchBetweenThePitchFontsScalesTheNearestOne", "A" + esc + "(s13.3HB", 1, 852,
         [](const auto& pages) {
             // the 15-pitch font (8 pt) at 9 pt, cells of 600 / 13.3 = 45.1 pixels
             const auto& b = Find(pages[0], "B");
             EXPECT_EQ(b.X, 60 + 22 - 19);
             EXPECT_EQ(b.Font, "Courier New 120/38 w400 cs238");
         }},
        {"SuperscriptAndSubscriptAtTwoThirds", esc + "S0A" + esc + "S1B" + esc + "TC", 2, 852,
         [](const auto& pages) {
             EXPECT_EQ(Find(pages[0], "A").Y, -10);
             EXPECT_EQ(Find(pages[0], "A").Font, "Courier New 80/33 w400 cs238");
             EXPECT_EQ(Find(pages[0], "B").Y, 50);
             EXPECT_EQ(Find(pages[0], "C").Font, "Courier New 120/50 w400 cs238");
         }},
        {"DoubleHeightDoublesLineAndGlyph", esc + "w1A\r\nB", 2, 852,
         [](const auto& pages) {
             const auto& a = Find(pages[0], "A");
             EXPECT_EQ(a.Font, "Courier New 240/50 w400 cs238");
             EXPECT_EQ(a.Y, 100 + 24 - 100 - 120);  // shifted down by the larger descent
             EXPECT_EQ(Find(pages[0], "B").Y - a.Y, 200);
         }},
        {"EpsonBitImagesAreNoTextAndMoveTheHead",
         esc + "*!" + std::string("\x02\x00", 2) + "\r\n\f" + esc + "W\x01" + "A" + esc + "K" +
             std::string("\x03\x00", 2) + "\x0c\x0a\x0d" + "B\r\nC",
         2, 852,
         [](const auto& pages) {
             ASSERT_EQ(pages.size(), 1u);
             EXPECT_EQ(Joined(pages[0]), "ABC");
             // two columns at 120 dots an inch are 10 pixels, three at 60 are 30
             EXPECT_EQ(Find(pages[0], "A").X, 10 + 5);
             EXPECT_EQ(Find(pages[0], "A").Font, "Courier New 120/50 w400 cs238");
             EXPECT_EQ(Find(pages[0], "B").X, 10 + 60 + 30 + 5);
             EXPECT_EQ(Find(pages[0], "C").X, 5);
             EXPECT_EQ(Find(pages[0], "C").Y - Find(pages[0], "A").Y, 100);
         }},
        {"PclRasterPictureAndDownloadsAreNoText",
         esc + "*t300R" + esc + "*r1A" + esc + "*b0m3W\f\r\n" + esc + "*b2W" + esc + "\x0c" + esc + "*rB" + esc +
             "(s4W\r\n\f" + esc + esc + "&p2X\f\fA\r\nB",
         1, 852,
         [](const auto& pages) {
             ASSERT_EQ(pages.size(), 1u);
             EXPECT_EQ(Joined(pages[0]), "AB");
             EXPECT_EQ(Find(pages[0], "A").X, 5);
             EXPECT_EQ(Find(pages[0], "B").Y - Find(pages[0], "A").Y, 100);
         }},
        // In PCL data ESC K is a command of its own: no picture, and never printed.
        {"AnEpsonPictureInPclDataIsNoPicture", esc + "K\x01" + std::string(1, '\0') + "Z", 1, 852,
         [](const auto& pages) { EXPECT_EQ(Joined(pages.at(0)), "Z"); }},
        {"APictureRunningPastTheEndTakesTheRest", "Z" + esc + "*!" + std::string("\xff\xff", 2) + "A\r\n\fB", 2, 852,
         [](const auto& pages) {
             ASSERT_EQ(pages.size(), 1u);
             EXPECT_EQ(Joined(pages[0]), "Z");
         }},
        {"BoxDrawingIsDrawnNotPrinted", "\xda\xc4\xbf\r\n\xb3 \xb3\r\n\xc0\xc4\xd9", 0, 852,
         [](const auto& pages) {
             ASSERT_EQ(pages.size(), 1u);
             EXPECT_TRUE(pages[0].empty()) << pages[0].front().Text;
         }},
    };
}

TEST(PageLayoutTest, SpoolFragments) {
    for (const TFragmentCase& c : FragmentCases()) {
        SCOPED_TRACE(c.name);
        PageJob job;
        EXPECT_TRUE(job.Print(c.data, c.codeMode, c.codePage));
        c.check(job.TextPages());
        EXPECT_TRUE(job.errors.empty()) << job.errors.front();
    }
}

}  // namespace
}  // namespace sg

namespace sg {
namespace {

// Lines of the frame's strokes: "LineTo(x,y)" calls of a page.
std::vector<std::string> Strokes(const std::vector<std::string>& calls) {
    std::vector<std::string> lines;
    for (const std::string& c : calls)
        if (c.rfind("MoveTo", 0) == 0 || c.rfind("LineTo", 0) == 0) lines.push_back(c.substr(0, c.find(')') + 1));
    return lines;
}

TEST(PageLayoutTest, FrameStrokesJoinFromCellToCell) {
    PageJob job;
    ASSERT_TRUE(job.Print("\xc4\xc4", 0, 852));  // two horizontal box lines, 60-pixel cells
    const auto lines = Strokes(job.output.Pages().at(0));
    // The line of the first cell reaches the second cell's left edge, where the second begins.
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "MoveTo(0,50)");
    EXPECT_EQ(lines[1], "LineTo(61,50)");
    EXPECT_EQ(lines[3], "MoveTo(60,50)");
    EXPECT_EQ(lines[4], "LineTo(121,50)");
}

// A control byte that no code takes prints nothing and takes no cell, in every code page, and the
// default-font pass measures the line the same way.
TEST(PageLayoutTest, UnmatchedControlBytesTakeNoCell) {
    const std::string line = std::string("a\x1b\x07") + "b\x1a" + "c";
    for (const int codePage : {852, 1250}) {
        PageJob job;
        ASSERT_TRUE(job.Print(line, 0, codePage));
        const auto texts = job.Texts();
        ASSERT_EQ(texts.size(), 3u) << codePage;
        EXPECT_EQ(texts[1].X - texts[0].X, 60) << codePage;
        EXPECT_EQ(texts[2].X - texts[1].X, 60) << codePage;
        EXPECT_EQ(LongestPrintedLine(line, job.codes, 0, 0, codePage), 3u) << codePage;
    }
}

// The control-code type chooses the languages whose commands the engine reads: both for 0, PCL for
// 1, Epson for 2, neither for the user's own sets. The same data: a PCL move to 900 units (3
// inches) and an Epson picture of two columns at 60 dots an inch whose dots are the letters "xy".
TEST(PageLayoutTest, TheControlCodeTypeChoosesTheLanguagesRead) {
    const std::string data = "A\x1b*p900XB\x1bK" + std::string("\x02\x00", 2) + "xyC";
    for (const int codeMode : {0, 1, 2, 3}) {
        SCOPED_TRACE(codeMode);
        const bool pcl = codeMode == 0 || codeMode == 1;
        const bool epson = codeMode == 0 || codeMode == 2;
        PageJob job;
        ASSERT_TRUE(job.Print(data, codeMode));
        const auto texts = job.Texts();
        const std::string printed = Joined(texts);
        const DrawnText& b = Find(texts, "B");
        const DrawnText& c = Find(texts, "C");
        EXPECT_EQ(b.X == 1800 + 5, pcl) << printed;
        if (pcl) EXPECT_THAT(printed, Not(HasSubstr("900"))) << printed;
        EXPECT_EQ(printed.find("xy") == std::string::npos, epson) << printed;
        // The picture's dots are not drawn, but the head moves across them: 2/60 inch.
        if (epson) EXPECT_EQ(c.X, b.X + 60 + 20) << printed;
    }
}

TEST(PageLayoutTest, BlankFileHasNothingToPrint) {
    PageJob job;
    EXPECT_TRUE(job.Print("   \r\n  \r\n\f", 0, 852));
    EXPECT_EQ(job.output.ended, 0);  // dropped, not ended: no empty page reaches the printer
    EXPECT_TRUE(job.output.Pages().empty());
}

TEST(PageLayoutTest, OverflowMovesTheNextLineToANewPage) {
    PageJob job;
    std::string data;
    for (int i = 0; i < 70; ++i) data += "X\r\n";  // 6600 pixels hold 65 lines of 100
    ASSERT_TRUE(job.Print(data, 0, 852));
    const auto pages = job.TextPages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].size() + pages[1].size(), 70u);
    EXPECT_EQ(pages[1].front().Y, -10);
}

// A line without end (a report of one line) draws what fits on the page and counts the rest;
// a cell that only begins inside the page is drawn, so that nothing visible goes missing.
TEST(PageLayoutTest, TextBeyondTheRightEdgeIsCountedNotDrawn) {
    PageJob job;
    ASSERT_TRUE(job.Print(std::string(200000, 'X') + "\r\nY", 0, 852));
    const auto pages = job.TextPages();
    ASSERT_EQ(pages.size(), 1u);
    // 4800 pixels in cells of 60: the cell at 4800 still starts on the page, the next does not.
    EXPECT_EQ(pages[0].size(), 81u + 1u);
    EXPECT_EQ(pages[0][80].X, 4805);
    EXPECT_EQ(pages[0].back().Text, "Y");
    EXPECT_EQ(job.layout.DocChars, 200001);

    PageJob beyond;  // a page with nothing but text beyond its edge is still a page
    ASSERT_TRUE(beyond.Print(std::string("\x1b&a200C") + "ZZ", 1, 852));
    EXPECT_EQ(beyond.output.Pages().size(), 1u);
    EXPECT_TRUE(beyond.TextPages().at(0).empty());
}

// What is beyond the page takes no memory either: a line of 16 MB costs the job little more
// than the 16 MB of data it holds, not room for every cell of the line.
TEST(PageLayoutTest, ALineWithoutEndTakesNoRoomForTheCellsBeyondThePage) {
    const auto inUse = [] {
        const struct mallinfo2 heap = ::mallinfo2();
        return heap.uordblks + heap.hblkhd;
    };
    PageJob job;
    const std::size_t line = std::size_t{16} << 20;
    const std::size_t before = inUse();
    ASSERT_TRUE(job.Print(std::string(line, 'X'), 0, 852));
    EXPECT_LT(inUse() - before, 2 * line);
    EXPECT_EQ(job.layout.DocChars, static_cast<long long>(line));
}

TEST(PageLayoutTest, UnmatchedControlBytesTakeNoCellAndMakeNoPage) {
    PageJob job;
    ASSERT_TRUE(
        job.Print("A\x07"
                  "B\r\n\f\x07",
                  0, 852));
    const auto pages = job.TextPages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(Joined(pages[0]), "AB");
    EXPECT_EQ(Find(pages[0], "B").X, 65);
}

// A page break at the end of the data (blank lines past the last page, a form feed, a tab or a
// reset after it) leaves no sheet behind that nothing was drawn on; a sheet that holds only a
// picture or a code of the data is no empty sheet.
TEST(PageLayoutTest, NoSheetIsLeftEmptyAtTheEnd) {
    const std::string esc = "\x1b";
    std::string blankLines, blankRows;
    for (int i = 0; i < 70; ++i) {
        blankLines += "\r\n";
        blankRows += "        \r\n";
    }
    struct Case {
        const char* name;
        std::string data;
        int codeMode;
        std::size_t pages;
    };
    const std::vector<Case> cases = {
        {"BlankLinesPastThePage", "A\r\n" + blankLines, 0, 1},
        {"LinesOfBlanksPastThePage", "A\r\n" + blankRows, 0, 1},
        {"FormFeedThenBlankLines", "A\r\n\f" + blankLines + esc + "@", 2, 1},
        {"FormFeedThenATab", "A\r\n\f\t\r\n", 2, 1},
        {"TextAfterTheBlankLines", "A\r\n" + blankLines + "B", 0, 2},
        {"ACodeAloneOnItsPage", "A\r\n" + blankLines + esc + "{QRCODE\x01Faktura 17}", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageJob job;
        TTextList stamps(1);
        stamps[0].Text = "S";
        stamps[0].AutomatPrintText = 2;  // every page
        stamps[0].PositionType = 1;
        job.job.Request.TextList = &stamps;
        ASSERT_TRUE(job.Print(c.data, c.codeMode, 852)) << ::testing::PrintToString(job.errors);
        const auto pages = job.output.Pages();
        ASSERT_EQ(pages.size(), c.pages);
        // Each sheet carries its stamp once, before what the data drew on it.
        for (const auto& page : pages) EXPECT_EQ(Joined(test::DrawnTexts(page)).substr(0, 1), "S");
    }
}

// A file whose data draws nothing (NUL bytes, commands, printer pictures) is no print: it is said,
// once for the file as it is, and the file stays. Blanks and line ends alone have nothing to print.
TEST(PageLayoutTest, AFileThatDrawsNothingIsSaidAndKept) {
    const std::string esc = "\x1b";
    struct Case {
        const char* name;
        std::string data;
        int codeMode;
    };
    const std::vector<Case> cases = {
        {"NulBytes", std::string(4096, '\0'), 0},
        {"EpsonCommands", esc + "@" + esc + "(G" + std::string("\x01\x00\x01", 3) + esc + "E\r\n\f" + esc + "@", 2},
        {"PclCommands", esc + "E" + esc + "(s3B" + esc + "(s0B" + esc + "&l6D\r\n", 1},
        {"AnEpsonPictureAlone", esc + "K" + std::string("\x03\x00\x0c\x0d\x0a", 5) + "\r\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageJob job;
        const std::string file = job.dir.Root() / "NIC.TXT";
        test::WriteBytes(file, c.data);
        job.job.Request.CodeMode = static_cast<TPrintObject::TCodeMode>(c.codeMode);
        EXPECT_FALSE(job.job.PrintFile(file, nullptr, false));
        ASSERT_EQ(job.errors.size(), 1u);
        EXPECT_EQ(job.errors[0], Utf8ToAnsi("V tiskovém souboru [" + file +
                                            "] není nic k vytištění (jen řídicí kódy, data tiskárny nebo nulové "
                                            "bajty), soubor nebyl vytištěn a zůstává ve složce."));
        EXPECT_FALSE(job.job.PrintFile(file, nullptr, false));
        EXPECT_EQ(job.errors.size(), 1u) << "said again for the same file";
        EXPECT_TRUE(std::filesystem::exists(file));
        EXPECT_EQ(job.output.ended, 0) << "a document ended";
    }
    PageJob job;
    EXPECT_TRUE(job.Print("   \r\n\f\t\r\n\x1a", 0, 852));
    EXPECT_TRUE(job.errors.empty()) << job.errors.front();
}

// Absurd numbers and binary data end with a defined result, never a hang or a crash.
TEST(PageLayoutTest, HostileDataPrintsWithoutHangingOrCrashing) {
    const std::string esc = "\x1b";
    const std::vector<std::string> hostile = {
        esc + "&a999999999CA",         // horizontal position far beyond the page
        esc + "(s0.00001HA\r\nB",      // a pitch of almost nothing
        esc + "&l99999999DA\r\nB",     // lines per inch beyond any printer
        esc + "&l0.0001DA\r\nB\r\nC",  // lines longer than the page
        esc + "&a+99999999VA",         // a vertical move far below the page
        esc + "#LM1e300#A" + esc + "#TM99999999#B",
        esc + "&l99999999EA",  // top margin in lines
        esc + "&l1000000XA",   // a million copies
        esc + "{FONT:Courier New,99999999,BOLD}A" + esc + "{FONT:Courier New,AUTO}B",
        esc + "{PRINTTEXT:Hi\tCourier New\t99999999\tINV}A",
        esc +
            "!\xff"
            "A" +
            esc + "3" + esc + "A" + esc + "+",  // cut-off codes at the end
        esc + "{PDFSIGN:x;99999999999;-5}",
    };
    for (const std::string& data : hostile) {
        SCOPED_TRACE(data);
        PageJob job;
        job.Print(data, 0, 852);
        EXPECT_LE(job.output.Pages().size(), 3u);
        EXPECT_LE(job.job.Request.CopiesLeft, 999);
    }

    std::mt19937 random(7);
    std::string garbage;
    for (int i = 0; i < 65536; ++i) garbage += static_cast<char>(random() & 0xFF);
    for (int mode : {0, 1, 2}) {
        PageJob job;
        job.Print(garbage, mode, 852);
        EXPECT_LT(job.output.Pages().size(), 2000u);
    }
}

}  // namespace
}  // namespace sg

namespace sg {
namespace {

TEST(PageLayoutTest, LandscapeMarginsAndPdfSpaces) {
    PageJob job;
    job.job.Ini.PrinterName = InternalPdfPrinterName();
    job.job.Ini.PageOrientation = 2;
    job.job.Ini.DeltaXLandscape = 10;  // 236 pixels
    job.job.Ini.PDFTopSpace = 7;       // 165 pixels, added across in landscape
    job.job.Ini.PDFLeftSpace = 5;      // 118 pixels, added down in landscape
    ASSERT_TRUE(job.Print("A"));
    const auto texts = job.Texts();
    ASSERT_FALSE(texts.empty());
    const auto& a = texts[0];
    EXPECT_EQ(a.X, 236 + 165 + 5);
    EXPECT_EQ(a.Y, 118 - 10);
}

// A PDF page that the data turns before anything is on it, at the start or after a form feed,
// starts as a page of its new orientation from the settings: its first line stands where the
// other lines of the page stand.
TEST(PageLayoutTest, APageTurnedBeforeItsFirstLineStartsAsAPageOfItsOrientation) {
    const auto pdfWithMargins = [](PageJob& job, int orientation) {
        TIniPrint& ini = job.job.Ini;
        ini.PrinterName = InternalPdfPrinterName();
        ini.PageOrientation = orientation;
        ini.DeltaX = 10;
        ini.DeltaY = 5;
        ini.DeltaXLandscape = 3;
        ini.DeltaYLandscape = 12;
        ini.PDFLeftSpace = 2;
        ini.PDFTopSpace = 4;
    };
    std::vector<DrawnText> settings[2];  // the lines of an upright and of a turned page
    for (int across = 0; across < 2; ++across) {
        PageJob job;
        pdfWithMargins(job, across ? 2 : 1);
        ASSERT_TRUE(job.Print("A\r\nB", 1));
        settings[across] = job.Texts();
        ASSERT_EQ(settings[across].size(), 2u);
    }
    ASSERT_NE(settings[0][0].X, settings[1][0].X);
    ASSERT_NE(settings[0][0].Y, settings[1][0].Y);

    PageJob job;
    pdfWithMargins(job, 1);
    ASSERT_TRUE(job.Print("\x1b&l1OA\r\nB\r\n\f\x1b&l0OA\r\nB\r\n\f\x1b&l1OA\r\nB", 1));
    const auto pages = job.TextPages();
    ASSERT_EQ(pages.size(), 3u);
    for (std::size_t page = 0; page < pages.size(); ++page) {
        const std::vector<DrawnText>& expected = settings[page == 1 ? 0 : 1];
        ASSERT_EQ(pages[page].size(), 2u) << page;
        for (std::size_t line = 0; line < 2; ++line) {
            EXPECT_EQ(pages[page][line].X, expected[line].X) << "page " << page + 1 << " line " << line + 1;
            EXPECT_EQ(pages[page][line].Y, expected[line].Y) << "page " << page + 1 << " line " << line + 1;
        }
    }
}

TEST(PageLayoutTest, RowSizeByFontFollowsThePitch) {
    PageJob job;
    job.job.Ini.StaticHeight = false;
    job.job.Ini.RowSizeByFont = true;
    ASSERT_TRUE(job.Print("A\r\nB\r\n\x1b(s20HC\r\nD", 1));
    const auto texts = job.Texts();
    EXPECT_EQ(Find(texts, "B").Y - Find(texts, "A").Y, 120);  // the 12-pt cell
    EXPECT_EQ(Find(texts, "D").Y - Find(texts, "C").Y, 60);   // the 6-pt cell of 20 pitch
}

}  // namespace
}  // namespace sg
