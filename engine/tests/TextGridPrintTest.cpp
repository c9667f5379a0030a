// Text on the character grid of the PDF page: every pitch keeps its columns under the box lines
// drawn in the same cells, links cover their text, and a proportional face set in the grid stays
// readable.
#include "DeviceOutputStandIns.h"
#include "GrayPage.h"
#include "SpoolFixturePrintTest.h"
#include "testsupport/PdfWords.h"
#include "testsupport/SettingsFiles.h"
#include "testsupport/SkipRules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace sg {
namespace {

namespace fs = std::filesystem;
using test::Find;
using test::Word;
using test::Words;

constexpr double kPixelsPerPoint = 4;  // the page rendered at 288 dpi

const std::string kEsc = "\x1b";
const std::string kCrLf = "\r\n";

// A PCL pitch and a line of digits that long, framed by a single-line box (code page 852).
struct GridCase {
    const char* pitch;  // the PCL pitch command's value
    int cells;
};

const GridCase kGrid[] = {{"10", 60}, {"12", 39}, {"16.66", 128}};

std::string Digits(int n) {
    std::string digits;
    for (int i = 0; i < n; ++i) digits += static_cast<char>('0' + i % 10);
    return digits;
}

std::string Boxed(const GridCase& c) {
    const std::string horizontal(static_cast<size_t>(c.cells), '\xc4');
    return kEsc + "(s" + c.pitch + "H" + "\xda" + horizontal + "\xbf" + kCrLf + "\xb3" + Digits(c.cells) + "\xb3" +
           kCrLf + "\xc0" + horizontal + "\xd9" + kCrLf;
}

const std::string kLink = "http://sklad.example.cz/dodaci-listy";
const std::string kItalic = "Dobry den, toto je kurziva";

// The vertical lines that cross the whole band of rows [top, bottom] of the page, as the x of
// their middles in points, left to right: glyphs never fill a line's height, box lines do.
std::vector<double> VerticalLines(const test::GrayPage& page, int top, int bottom) {
    std::vector<double> lines;
    int first = -1;
    for (int x = 0; x <= page.width; ++x) {
        bool full = x < page.width;
        for (int y = top; full && y <= bottom; ++y) full = page.Dark(x, y);
        if (full && first < 0) first = x;
        if (!full && first >= 0) {
            lines.push_back((first + x - 1) / 2.0 / kPixelsPerPoint);
            first = -1;
        }
    }
    return lines;
}

// The right edge (points) of the rightmost dark pixel in the band, left of column before.
double InkRightOf(const test::GrayPage& page, int top, int bottom, int before) {
    for (int x = before - 1; x >= 0; --x) {
        for (int y = top; y <= bottom; ++y) {
            if (page.Dark(x, y)) return (x + 1) / kPixelsPerPoint;
        }
    }
    return 0;
}

using TextGridPrintTest = test::SpoolFixturePrintTest;

// Each pitch's digits fill the cells between their box lines: the words pdftotext finds start and
// end half a cell inside the lines, and so do the glyphs' own pixels; a line of 128 cells at 17 cpi
// does not fall short of its frame. A link on a condensed line covers its text, and a proportional
// face in the grid reads as its words.
TEST_F(TextGridPrintTest, TextKeepsToTheCellsOfItsBoxLines) {
    for (const char* tool : {"pdftotext", "pdftoppm"}) {
        if (test::RunCommand(std::string("command -v ") + tool).empty()) SG_SKIP_MISSING_TOOL() << tool << " missing";
    }
    std::string data = kEsc + "E";
    for (const GridCase& c : kGrid) data += Boxed(c);
    data += kEsc + "(s12H" + "Dodaci listy jsou na " + kLink + " k dispozici" + kCrLf;
    data += kEsc + "{FONT:Times New Roman;14;ITALIC}" + kItalic + kCrLf;
    const std::string pdf = PrintToPdf({"GRID.TXT", 852, 1, 1, {}, {}, 0, 0.0}, &data);
    ASSERT_FALSE(pdf.empty()) << errors << test::HostErrors(host);
    EXPECT_EQ(errors, "");

    const std::string bbox = test::RunCommand("pdftotext -bbox -f 1 -l 1 '" + pdf + "' - 2>&1");
    const std::vector<Word> words = Words(bbox);
    const fs::path stem = dir.Root() / "page";
    test::RunCommand("pdftoppm -r " + std::to_string(static_cast<int>(72 * kPixelsPerPoint)) +
                     " -gray -aa no -aaVector no -f 1 -l 1 -singlefile '" + pdf + "' '" + stem.string() + "'");
    const test::GrayPage page = test::ReadPgm(stem.string() + ".pgm");
    ASSERT_GT(page.width, 0);

    double cell12 = 0;
    for (const GridCase& c : kGrid) {
        SCOPED_TRACE(std::string(c.pitch) + " cpi");
        const Word* digits = Find(words, Digits(c.cells));
        ASSERT_NE(digits, nullptr) << "the digits are one word";
        const int top = static_cast<int>(std::ceil(digits->yMin * kPixelsPerPoint)) + 1;
        const int bottom = static_cast<int>(digits->yMax * kPixelsPerPoint) - 1;
        const std::vector<double> lines = VerticalLines(page, top, bottom);
        ASSERT_EQ(lines.size(), 2u) << "the box's left and right line";
        const double cell = (lines[1] - lines[0]) / (c.cells + 1);
        if (c.cells == 39) cell12 = cell;
        // The digits take the cells from half a cell right of the left line to half a cell left
        // of the right one.
        const double start = lines[0] + cell / 2;
        const double end = lines[1] - cell / 2;
        EXPECT_NEAR(digits->xMin, start, cell / 4);
        EXPECT_NEAR(digits->xMax, end, cell / 4);
        const int rightLine = static_cast<int>(lines[1] * kPixelsPerPoint) - 2;
        int gap = rightLine;
        while (gap > 0 && page.Dark(gap, (top + bottom) / 2)) --gap;  // the line's own width
        // The last glyph's ink, centred in its cell less the face's side bearing, ends in the
        // right half of the last cell.
        const double ink = InkRightOf(page, top, bottom, gap);
        EXPECT_GT(ink, end - cell / 2) << "the last glyph's ink falls short of its cell";
        EXPECT_LT(ink, end + cell / 4) << "the last glyph's ink runs past its cell";
    }
    ASSERT_GT(cell12, 0);

    const Word* link = Find(words, kLink);
    ASSERT_NE(link, nullptr);
    std::smatch rect;
    const std::string bytes = test::ReadBytes(pdf);
    ASSERT_TRUE(
        std::regex_search(bytes, rect, std::regex(R"re(/Rect \[([-0-9.]+) ([-0-9.]+) ([-0-9.]+) ([-0-9.]+)\])re")));
    std::smatch size;
    ASSERT_TRUE(std::regex_search(bbox, size, std::regex(R"re(<page width="[0-9.]+" height="([0-9.]+)")re")));
    const double pageHeight = std::stod(size[1]);
    EXPECT_NEAR(std::stod(rect[1]), link->xMin, cell12 / 4) << "the link's left edge";
    EXPECT_NEAR(std::stod(rect[3]), link->xMax, cell12 / 4) << "the link's right edge";
    EXPECT_LT(std::stod(rect[2]), pageHeight - link->yMin);
    EXPECT_GT(std::stod(rect[4]), pageHeight - link->yMax);

    // The italic line: its pieces come in the order of its letters, none joins letters across a
    // blank, and its wide words come out whole (narrow letters leave gaps in their cells).
    std::string letters;
    std::vector<std::string> pieces;
    for (const Word& w : words) {
        if (w.yMin > link->yMax) {
            letters += w.text;
            pieces.push_back(w.text);
        }
    }
    std::string expected;
    for (const char ch : kItalic) {
        if (ch != ' ') expected += ch;
    }
    EXPECT_EQ(letters, expected);
    const std::vector<std::string> italicWords = {"Dobry", "den,", "toto", "je", "kurziva"};
    for (const std::string& piece : pieces) {
        EXPECT_TRUE(std::any_of(italicWords.begin(), italicWords.end(),
                                [&](const std::string& w) { return w.find(piece) != std::string::npos; }))
            << "\"" << piece << "\" joins letters of two words";
    }
    EXPECT_THAT(pieces, ::testing::IsSupersetOf({"Dobry", "den,"}));
}

}  // namespace
}  // namespace sg
