/*
 * Prints Epson data through a PageJob on the recording printer and checks the text drawn, where
 * each glyph lands and on which page. Each case pairs data and a code mode with a check on the
 * drawn pages. In mode 2 Epson commands are read, in mode 0 PCL and Epson are read side by side,
 * and in mode 3 ESC z and the tab do not act. A second test puts rows of the user's code table
 * ahead of the commands. A third feeds 100 MB of long commands and bounds the heap growth they
 * cause.
 */
#include "PageTestSupport.h"
#include "PrinterBytes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <malloc.h>
#include <functional>

namespace sg {
namespace {

using test::Bytes;
using test::DrawnText;
using test::Esc;
using test::Find;
using test::Joined;
using test::PageJob;
using ::testing::HasSubstr;

// One case: the data, the code mode passed to Print, and a check run on the pages of drawn text.
struct EpsonPrintCase {
    const char* name;
    std::string data;
    int codeMode;
    std::function<void(const std::vector<std::vector<DrawnText>>& pages)> check;
};

// On the recording printer of 600 dpi a 10-pitch cell is 60 pixels and a line 100: the first
// glyph of a page sits at x 5, y -10 (PageTestSupport.h).
std::vector<EpsonPrintCase> Cases() {
    // A page length of FF CR, a page format holding ESC and a line end, a position of CR LF.
    const std::string setUp = Esc("(C") + Bytes({2, 0, 0x0c, 0x0d}) + Esc("(c") +
                              Bytes({4, 0, 0x1b, 0x0d, 0x0a, 0x0c}) + Esc("(V") + Bytes({2, 0, 0x0d, 0x0a}) +
                              Esc("(U") + Bytes({1, 0, 0x0a});
    // The run-length picture from the command table: 17 bytes that decode 3 rows of 3 bytes and
    // advance 24 dots of 20/3600 inch.
    const std::string runLength =
        Esc(".") + Bytes({1, 20, 20, 3, 24, 0, 0x02, 0x0c, 0x0d, 0x1b, 0xfc, 0x0a, 0x01, 0x1b, 0x0d});
    // Downloads one character, A, of width 2; its 3+6 bytes of definition hold a form feed, line
    // ends and an escape.
    const std::string characters = Esc("&") + Bytes({0, 'A', 'A', 0, 2, 0, 0x0c, 0x0d, 0x0a, 0x1b, 0x0c, 0x0d});
    // An unknown ESC ( with a huge count takes only its two bytes, so "s0p" prints. A command cut
    // by the end takes the rest and prints nothing.
    return {
        {"ExtendedCommandsNeitherPrintNorAct", "A" + setUp + "B\r\nC", 2,
         [](const auto& pages) {
             ASSERT_EQ(pages.size(), 1u);
             EXPECT_EQ(Joined(pages[0]), "ABC");
             // B sits one 60-pixel cell after A at 5 and on A's line; only the CR LF moves C one
             // line of 100 down.
             EXPECT_EQ(Find(pages[0], "B").X, 65);
             EXPECT_EQ(Find(pages[0], "B").Y, Find(pages[0], "A").Y);
             EXPECT_EQ(Find(pages[0], "C").Y, Find(pages[0], "A").Y + 100);
         }},
        {"ParameterBytesOfSingleCommandsNeitherPrintNorAct",
         "A" + Esc("J\x0d") + Esc("$") + Bytes({0x0d, 0x0a}) + Esc("\\") + Bytes({0x0c, 0}) + "B" + Esc("3\x0c") + "C",
         2,
         [](const auto& pages) {
             ASSERT_EQ(pages.size(), 1u);
             EXPECT_EQ(Joined(pages[0]), "ABC");
             EXPECT_EQ(Find(pages[0], "B").X, 65);
             EXPECT_EQ(Find(pages[0], "B").Y, Find(pages[0], "A").Y);
             EXPECT_EQ(Find(pages[0], "C").X, 125);  // on the line of A and B, 12/180 inch high
         }},
        {"PicturesAndCharactersDownloadedAreNoText", "A" + runLength + "B" + characters + "C", 2,
         [](const auto& pages) {
             ASSERT_EQ(pages.size(), 1u);
             EXPECT_EQ(Joined(pages[0]), "ABC");
             // 24 dots at 20/3600 inch are 80 pixels
             EXPECT_EQ(Find(pages[0], "B").X, 65 + 80);
             // The picture moves B 80 pixels on, and the downloaded characters move nothing, so C
             // is one cell after B.
             EXPECT_EQ(Find(pages[0], "C").X, 65 + 80 + 60);
         }},
        {"UnknownCommandsPrintNothing", "A" + Esc("z") + Esc("\x7f") + Esc("(s0p") + "B", 2,
         [](const auto& pages) { EXPECT_EQ(Joined(pages.at(0)), "As0pB"); }},
        {"CutShortByTheEnd", "AB" + Esc("(C") + Bytes({2}), 2,
         [](const auto& pages) { EXPECT_EQ(Joined(pages.at(0)), "AB"); }},
        {"TabsToTheStopsOfESCD", Esc("D") + Bytes({10, 20, 0}) + "A\tB\tC", 2,
         [](const auto& pages) {
             EXPECT_EQ(Joined(pages.at(0)), "ABC");
             EXPECT_EQ(Find(pages[0], "A").X, 5);
             // The stops at columns 10 and 20 fall at 600 and 1200 pixels in 60-pixel cells.
             EXPECT_EQ(Find(pages[0], "B").X, 5 + 600);
             EXPECT_EQ(Find(pages[0], "C").X, 5 + 1200);
         }},
        {"TabsEveryEightCharactersWithoutStops", "A\tB\tC\r\n123456789\tD", 2,
         [](const auto& pages) {
             // Without ESC D the stops are every eight columns: B at 8 is 480 and C at 16 is 960.
             // After 9 characters the next stop is again 16, so D is at 960.
             EXPECT_EQ(Find(pages.at(0), "B").X, 5 + 480);
             EXPECT_EQ(Find(pages[0], "C").X, 5 + 960);
             EXPECT_EQ(Find(pages[0], "D").X, 5 + 960);
         }},
        {"ATabPastTheLastStopStays", Esc("D") + Bytes({5, 0}) + "A\tB\tC", 2,
         [](const auto& pages) {
             // The only stop, column 5, puts B at 300; the second tab has no stop ahead, so C
             // simply follows B at 360.
             EXPECT_EQ(Find(pages.at(0), "B").X, 5 + 300);
             EXPECT_EQ(Find(pages[0], "C").X, 5 + 360);
         }},
        {"NoStopsAfterAnEmptyESCD", Esc("D") + Bytes({0}) + "A\tB", 2,
         [](const auto& pages) { EXPECT_EQ(Find(pages.at(0), "B").X, 65); }},
        {"InitializingRestoresTheStopsOfEveryEight", Esc("D") + Bytes({5, 0}) + Esc("@") + "A\tB", 2,
         [](const auto& pages) { EXPECT_EQ(Find(pages.at(0), "B").X, 5 + 480); }},
        {"StopsKeepThePitchTheyWereSetIn", Esc("D") + Bytes({10, 0}) + Esc("M") + "A\tB\r\n" + Esc("@") + "\tC", 2,
         [](const auto& pages) {
             // 12 pitch: cells of 50, the 9-point font 38 wide
             EXPECT_EQ(Find(pages.at(0), "B").X, 600 + 25 - 19);
             // The stop at column 10 stays at the 600 of the 10-pitch cells after ESC M; B is
             // centred in a 50-pixel cell with its 38-wide glyph. After ESC @, C lands at 400,
             // eight cells of 50.
             EXPECT_EQ(Find(pages[0], "C").X, 400 + 25 - 19);
         }},
        {"VerticalTabsToTheStopsOfESCB", Esc("B") + Bytes({5, 10, 0}) + "A\r\n\vB\vC", 2,
         [](const auto& pages) {
             ASSERT_EQ(pages.size(), 1u);
             EXPECT_EQ(Find(pages[0], "B").Y, Find(pages[0], "A").Y + 500);
             EXPECT_EQ(Find(pages[0], "C").Y, Find(pages[0], "A").Y + 1000);
             EXPECT_EQ(Find(pages[0], "C").X, 5);
         }},
        {"AVerticalTabWithoutStopsFeedsALine", "A\vB", 2,
         [](const auto& pages) {
             // Without stops a vertical tab feeds one line and returns to x 5.
             EXPECT_EQ(Find(pages.at(0), "B").Y, Find(pages[0], "A").Y + 100);
             EXPECT_EQ(Find(pages[0], "B").X, 5);
         }},
        {"AVerticalTabPastTheLastStopFeedsThePage", Esc("B") + Bytes({2, 0}) + "A\v\vB", 2,
         [](const auto& pages) {
             ASSERT_EQ(pages.size(), 2u);
             EXPECT_EQ(Find(pages[1], "B").Y, -10);
         }},
        {"BothLanguagesReadTheirOwn",
         "A" + Esc("(s3B") + "B" + Esc("(s0B") + Esc("D") + Bytes({5, 0}) + "\tC" + Esc("(C") +
             Bytes({2, 0, 0x0c, 0x0d}) + "D" + Esc("&l8D"),
         0,
         [](const auto& pages) {
             ASSERT_EQ(pages.size(), 1u);
             EXPECT_EQ(Joined(pages[0]), "ABCD");
             // ESC (s3B is PCL bold, and Epson's ESC D puts C at stop 5. ESC ( C is taken whole,
             // so D follows C, and ESC &l8D prints nothing.
             EXPECT_THAT(Find(pages[0], "B").Font, HasSubstr("w700"));
             EXPECT_EQ(Find(pages[0], "C").X, 5 + 300);
             EXPECT_EQ(Find(pages[0], "D").X, 5 + 360);
         }},
        {"NoEpsonCommandsForTheUsersSets", "A" + Esc("z") + "B\tC", 3,
         [](const auto& pages) { EXPECT_EQ(Joined(pages.at(0)), "AzBC"); }},
    };
}

// Each case gets a fresh PageJob, so stops and fonts set by one case cannot reach the next.
TEST(EpsonPrintTest, CommandsTakeTheirBytesAndTabsTheirStops) {
    for (const EpsonPrintCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        PageJob job;
        job.Print(c.data, c.codeMode, 852);
        c.check(job.TextPages());
    }
}

// A row of the code table for a command acts first, and its command's bytes are still taken
// whole; a row that does nothing leaves the command its own meaning.
TEST(EpsonPrintTest, TheUsersRowsActFirst) {
    PageJob job;
    TCodeRec graphics;
    graphics.Code = Esc("(G");
    graphics.Action = "FontBoldOn";
    graphics.ControlCodeType = 2;
    TCodeRec tab;
    tab.Code = "\t";
    tab.Action = "FontItalicOn";
    tab.ControlCodeType = 2;
    // Inserting at the front makes these rows come before the table's other rows.
    job.codes.insert(job.codes.begin(), {graphics, tab});
    // The row for ESC ( G makes the text bold, yet the command still takes its count of 1 and the
    // form feed after it, so no page is fed.
    job.Print("A" + Esc("(G") + Bytes({1, 0, 0x0c}) + "B\tC", 2, 852);
    const auto pages = job.TextPages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(Joined(pages[0]), "ABC");
    EXPECT_THAT(Find(pages[0], "B").Font, HasSubstr("w700"));
    // ESC ( G moves nothing: B is one cell after A.
    EXPECT_EQ(Find(pages[0], "B").X, 65);
    EXPECT_EQ(Find(pages[0], "C").X, 125);  // the tab made italic, not moved
    EXPECT_THAT(Find(pages[0], "C").Font, HasSubstr("italic"));
}

// 100 MB of commands with the most data one command may carry, no line end among them, between two
// words: the words print on one line, and nothing of the commands is copied or kept.
TEST(EpsonPrintTest, AHundredMegabytesOfCommandsCostNoMemoryOfTheirOwn) {
    // Heap in use by the process: ordinary allocated blocks plus those mapped separately.
    const auto inUse = [] {
        const struct mallinfo2 heap = ::mallinfo2();
        return heap.uordblks + heap.hblkhd;
    };
    // Each command is ESC ( ^ with a count of 0xffff, 5 + 65535 bytes filled with a 10-byte
    // pattern of line ends, a form feed and a cut ESC ( C.
    std::string command = Esc("(^") + Bytes({0xff, 0xff});
    // The length is given because the pattern holds a NUL byte.
    const std::string data("\r\n\f\x1b(C\x02\x00\x0c\x0d", 10);
    while (command.size() < 5 + 0xffff) command += data;
    command.resize(5 + 0xffff);
    std::string text = "Vorher";
    while (text.size() < (std::size_t{100} << 20)) text += command;
    // The last command's count of 0xffff finds far fewer bytes, so it takes "cut short" to the end
    // of the data.
    text += "Nachher\r\n" + Esc("(^") + Bytes({0xff, 0xff}) + "cut short";
    PageJob job;
    const std::size_t before = inUse();
    ASSERT_TRUE(job.Print(text, 2, 852));
    // The heap may grow by at most the size of the text plus 16 MiB, measured from after the text
    // was built.
    EXPECT_LT(inUse() - before, text.size() + (std::size_t{16} << 20));
    const auto pages = job.TextPages();
    ASSERT_EQ(pages.size(), 1u);
    // The form feeds inside the commands' data never act, so there is one page.
    EXPECT_EQ(Joined(pages[0]), "VorherNachher");
}

}  // namespace
}  // namespace sg
