/*
 * Drives the semigraphic drawer onto a recording canvas and checks its output byte by byte.
 * RoundDiv must round halves to even. Box-drawing characters must leave each cell edge on the
 * centre line or at plus or minus LineDistance, and each polyline must go back over its last
 * segment. Block fills must use the pen colour and restore the brush even when the fill throws,
 * and shades must stretch a named pattern. Further tests check that code-page bytes are mapped
 * before drawing, that IsSemigraphicByte agrees with whether anything is drawn, and that huge cell
 * values do not overflow.
 */
#include "engine/semigraphics/SemigraphicRenderer.h"

#include "RecordingSemigraphicCanvas.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <exception>
#include <map>
#include <set>

namespace sg {
namespace {

using test::RecordingSemigraphicCanvas;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Builds a cell from its origin, size and LineDistance, the gap between the two strokes of a
// double line; the other fields keep their defaults.
TSemigraphicCell Cell(int x, int y, int w, int h, int d) {
    TSemigraphicCell cell;
    cell.X = x;
    cell.Y = y;
    cell.W = w;
    cell.H = h;
    cell.LineDistance = d;
    return cell;
}

TEST(RoundDiv, HalvesGoToTheEvenNeighbour) {
    const std::vector<std::tuple<long long, long long, long long>> cases = {
        {25, 2, 12}, {51, 2, 26}, {3, 2, 2}, {5, 2, 2}, {-5, 2, -2}, {-7, 2, -4}, {7, 10, 1}, {4, 10, 0}, {0, 3, 0}};
    for (const auto& [num, den, expected] : cases) EXPECT_EQ(RoundDiv(num, den), expected) << num << "/" << den;
}

TEST(Semigraphics, VerticalLineCentredAndRetraced) {
    RecordingSemigraphicCanvas canvas;
    EXPECT_TRUE(DrawSemigraphicChar(canvas, 179, Cell(100, 200, 25, 51, 2)));
    // The centre is 100 + RoundDiv(25, 2) = 112. The line runs down to y + h + 1 = 252 so that it
    // meets the cell below, then goes back up to 200.
    EXPECT_THAT(canvas.calls, ElementsAre("M 112,200", "L 112,252", "L 112,200"));
}

TEST(Semigraphics, DoubleLinesCollapseWithoutDistance) {
    RecordingSemigraphicCanvas canvas;
    EXPECT_TRUE(DrawSemigraphicChar(canvas, 205, Cell(0, 0, 10, 20, 0)));
    // With a distance of 0, both strokes of the double line fall on the centre row 20/2 = 10 and
    // run to w + 1 = 11.
    EXPECT_THAT(canvas.calls, ElementsAre("M 0,10", "L 11,10", "L 0,10", "M 0,10", "L 11,10", "L 0,10"));
}

// Arms of each box-drawing character: left, right, up, down; 0 none, 1 single, 2 double.
struct Arms {
    int left, right, up, down;
    bool operator==(const Arms&) const = default;
};

const std::map<int, Arms>& ExpectedArms() {
    // For codes 179 to 218, the expected kind of arm on the left, right, top and bottom edges.
    static const std::map<int, Arms> arms = {
        {179, {0, 0, 1, 1}}, {180, {1, 0, 1, 1}}, {181, {2, 0, 1, 1}}, {182, {1, 0, 2, 2}}, {183, {1, 0, 0, 2}},
        {184, {2, 0, 0, 1}}, {185, {2, 0, 2, 2}}, {186, {0, 0, 2, 2}}, {187, {2, 0, 0, 2}}, {188, {2, 0, 2, 0}},
        {189, {1, 0, 2, 0}}, {190, {2, 0, 1, 0}}, {191, {1, 0, 0, 1}}, {192, {0, 1, 1, 0}}, {193, {1, 1, 1, 0}},
        {194, {1, 1, 0, 1}}, {195, {0, 1, 1, 1}}, {196, {1, 1, 0, 0}}, {197, {1, 1, 1, 1}}, {198, {0, 2, 1, 1}},
        {199, {0, 1, 2, 2}}, {200, {0, 2, 2, 0}}, {201, {0, 2, 0, 2}}, {202, {2, 2, 2, 0}}, {203, {2, 2, 0, 2}},
        {204, {0, 2, 2, 2}}, {205, {2, 2, 0, 0}}, {206, {2, 2, 2, 2}}, {207, {2, 2, 1, 0}}, {208, {1, 1, 2, 0}},
        {209, {2, 2, 0, 1}}, {210, {1, 1, 0, 2}}, {211, {0, 1, 2, 0}}, {212, {0, 2, 1, 0}}, {213, {0, 2, 0, 1}},
        {214, {0, 1, 0, 2}}, {215, {1, 1, 2, 2}}, {216, {2, 2, 1, 1}}, {217, {1, 0, 1, 0}}, {218, {0, 1, 0, 1}},
    };
    return arms;
}

// How a character's strokes leave one edge of the cell: the offsets from the centre line at which
// they cross it, turned into 0 (none), 1 (the centre line) or 2 (+-D); -1 for anything else.
int ArmAt(const std::set<int>& offsets, int d) {
    // No stroke reaches the edge, so there is no arm; any other set of offsets returns -1, which
    // no expected entry contains.
    if (offsets.empty()) return 0;
    if (offsets == std::set<int>{0}) return 1;
    if (offsets == std::set<int>{-d, d}) return 2;
    return -1;
}

TEST(Semigraphics, BoxCharactersLeaveTheCellWhereTheirNeighboursJoin) {
    const int x = 40, y = 80, w = 24, h = 48, d = 3;
    // cx and cy are the centres, w/2 and h/2. The right and bottom edges are one pixel beyond the
    // cell, where the strokes end so that they join the next cell.
    const int cx = x + 12, cy = y + 24, right = x + w + 1, bottom = y + h + 1;
    for (const auto& [c, expected] : ExpectedArms()) {
        RecordingSemigraphicCanvas canvas;
        ASSERT_TRUE(DrawSemigraphicChar(canvas, static_cast<unsigned char>(c), Cell(x, y, w, h, d))) << c;
        std::set<int> left, rightSide, up, down;
        for (const auto& s : canvas.segments) {
            for (const auto& [px, py] : {std::pair{s.X1, s.Y1}, std::pair{s.X2, s.Y2}}) {
                const bool horizontal = s.Y1 == s.Y2;
                // A horizontal stroke that reaches an edge records its vertical offset from the
                // centre row; vertical strokes record horizontal offsets in the same way.
                if (horizontal && px == x) left.insert(py - cy);
                if (horizontal && px == right) rightSide.insert(py - cy);
                if (!horizontal && py == y) up.insert(px - cx);
                if (!horizontal && py == bottom) down.insert(px - cx);
            }
            EXPECT_TRUE(s.X1 == s.X2 || s.Y1 == s.Y2) << c << ": every stroke is straight";
        }
        const Arms actual{ArmAt(left, d), ArmAt(rightSide, d), ArmAt(up, d), ArmAt(down, d)};
        EXPECT_EQ(actual, expected) << "character " << c;
        // every polyline ends going back over its last segment
        ASSERT_GE(canvas.calls.size(), 3u);
        for (std::size_t i = 0; i < canvas.calls.size(); ++i) {
            // A stroke ends at the last call or just before the next MoveTo; its final point must
            // match the point two calls earlier, which is what retracing looks like.
            const bool strokeEnds = i + 1 == canvas.calls.size() || canvas.calls[i + 1][0] == 'M';
            if (strokeEnds) { EXPECT_EQ(canvas.calls[i].substr(2), canvas.calls[i - 2].substr(2)) << c; }
        }
    }
}

struct FillCase {
    unsigned char c;
    std::string fill;
};

TEST(Semigraphics, BlocksFillWithThePenColourAndKeepTheBrush) {
    // In the 12 by 26 cell at 10,20, the full block spans 10,20 to 22,46. The lower half starts at
    // 20 + 13 = 33, and the left half ends at 10 + 6 = 16. 255 is clRed as a number, so every fill
    // uses the pen colour and not the brush.
    const std::vector<FillCase> cases = {
        {219, "F 10,20,22,46 0 255"}, {220, "F 10,33,22,46 0 255"}, {221, "F 10,20,16,46 0 255"},
        {222, "F 16,20,22,46 0 255"}, {223, "F 10,20,22,33 0 255"}, {254, "F 13,28,19,38 0 255"},
        {127, "F 13,28,19,38 7 255"},
    };
    for (const FillCase& c : cases) {
        RecordingSemigraphicCanvas canvas;
        canvas.penColor = clRed;
        canvas.brush = {TCellBrushStyle::Clear, 0x123456};
        EXPECT_TRUE(DrawSemigraphicChar(canvas, c.c, Cell(10, 20, 12, 26, 1))) << int(c.c);
        EXPECT_THAT(canvas.calls, ElementsAre(c.fill)) << int(c.c);
        // The brush must be back to its previous value after drawing, because the drawer changes
        // it only for the fill.
        EXPECT_EQ(canvas.brush, (TCellBrush{TCellBrushStyle::Clear, 0x123456})) << int(c.c);
    }
}

TEST(Semigraphics, BrushComesBackWhenTheFillFails) {
    RecordingSemigraphicCanvas canvas;
    canvas.brush = {TCellBrushStyle::Horizontal, clRed};
    canvas.failFills = true;
    EXPECT_THROW(DrawSemigraphicChar(canvas, 219, Cell(0, 0, 10, 10, 1)), std::runtime_error);
    // The brush is restored even when FillRect throws.
    EXPECT_EQ(canvas.brush, (TCellBrush{TCellBrushStyle::Horizontal, clRed}));
}

TEST(Semigraphics, ShadesStretchTheirPatternOrLeaveTheCellEmpty) {
    RecordingSemigraphicCanvas canvas;
    TSemigraphicCell cell = Cell(5, 6, 12, 26, 1);
    for (int c : {176, 177, 178}) EXPECT_TRUE(DrawSemigraphicChar(canvas, static_cast<unsigned char>(c), cell));
    // Each shade stretches its pattern over the whole cell, x to x + w and y to y + h.
    EXPECT_THAT(canvas.calls, ElementsAre("S 5,6,17,32 CHAR176", "S 5,6,17,32 CHAR177", "S 5,6,17,32 CHAR178"));

    EXPECT_EQ(ShadePattern(176).Width(), 8);
    EXPECT_EQ(ShadePattern(176).Height(), 16);
    EXPECT_EQ(ShadePattern(176).Rows[0], "..#...#.");
    EXPECT_EQ(ShadePattern(176).Rows[15], "#...#...");
    EXPECT_EQ(ShadePattern(178).Rows[1], ".#.#.#.#");

    RecordingSemigraphicCanvas empty;
    cell.NotPrintFillChars = true;
    for (int c : {176, 177, 178}) EXPECT_TRUE(DrawSemigraphicChar(empty, static_cast<unsigned char>(c), cell));
    EXPECT_TRUE(DrawSemigraphicChar(empty, 219, cell));
    // NotPrintFillChars suppresses only the three shades; the full block is still filled.
    EXPECT_EQ(empty.calls.size(), 1u);  // only the block
}

TEST(Semigraphics, ArrowsAndSymbols) {
    RecordingSemigraphicCanvas canvas;
    const TSemigraphicCell cell = Cell(0, 0, 10, 20, 1);
    EXPECT_TRUE(DrawSemigraphicChar(canvas, 24, cell));
    EXPECT_THAT(canvas.calls, ElementsAre("M 5,16", "L 5,4", "M 5,3", "L 2,8", "M 5,3", "L 7,8"));

    canvas.calls.clear();
    EXPECT_TRUE(DrawSemigraphicChar(canvas, 26, cell));
    EXPECT_THAT(canvas.calls, ElementsAre("M 1,10", "L 8,10", "M 9,10", "L 6,8", "M 9,10", "L 6,12"));

    canvas.calls.clear();
    TSemigraphicCell phi = cell;
    phi.FontWidth = 6;
    phi.FontHeight = 14;
    phi.BaselineShift = 2;
    EXPECT_TRUE(DrawSemigraphicChar(canvas, 237, phi));
    // Code 237 is drawn as the letter O placed from the font metrics, with a slanted stroke across
    // it.
    EXPECT_THAT(canvas.calls, ElementsAre("T 2,5 O", "M 3,19", "L 7,5"));
}

TEST(Semigraphics, OtherBytesAreLeftToTheFont) {
    // Bytes with no figure return false and touch no canvas method, so the font prints them.
    for (int c : {0, 27, 65, 126, 128, 175, 224, 236, 238, 250, 252, 253, 255}) {
        RecordingSemigraphicCanvas canvas;
        EXPECT_FALSE(DrawSemigraphicChar(canvas, static_cast<unsigned char>(c), Cell(0, 0, 10, 20, 1))) << c;
        EXPECT_THAT(canvas.calls, IsEmpty()) << c;
    }
}

TEST(Semigraphics, DosBytesAreRecognisedThroughCodePage895) {
    const TSemigraphicCell cell = Cell(0, 0, 10, 20, 1);
    RecordingSemigraphicCanvas canvas;
    EXPECT_TRUE(DrawSemigraphicByte(canvas, '\xc4', 852, cell));   // a horizontal line in 852
    EXPECT_FALSE(DrawSemigraphicByte(canvas, '\xb5', 852, cell));  // a letter there, a box in 437
    EXPECT_TRUE(DrawSemigraphicByte(canvas, '\xb5', 895, cell));
    EXPECT_TRUE(DrawSemigraphicByte(canvas, '\x1a', 852, cell));    // the arrow right
    EXPECT_FALSE(DrawSemigraphicByte(canvas, '\xc4', 1250, cell));  // Windows text has no box drawing
    EXPECT_FALSE(DrawSemigraphicByte(canvas, 'A', 852, cell));
    EXPECT_FALSE(DrawSemigraphicByte(canvas, '\x1c', 852, cell));
    // The horizontal line is a move, a line and a retrace; ╡ takes 9 calls and the arrow 6.
    EXPECT_EQ(canvas.calls.size(), 3u + 9u + 6u);  // ─, ╡ and →
}

// The question the page engine asks before it prints a line at once agrees with the drawing.
TEST(Semigraphics, TheTestForAFigureAgreesWithTheDrawing) {
    // 12345 is a code page with no mapping, so none of its bytes may be drawn.
    for (const int codePage : {852, 437, 895, 1250, 12345}) {
        for (int b = 0; b < 256; ++b) {
            RecordingSemigraphicCanvas canvas;
            bool drawn = false;
            try {
                drawn = DrawSemigraphicByte(canvas, static_cast<char>(b), codePage, Cell(0, 0, 10, 20, 1));
            } catch (const std::exception&) {}
            EXPECT_EQ(IsSemigraphicByte(static_cast<char>(b), codePage), drawn) << codePage << " " << b;
        }
    }
}

TEST(Semigraphics, AbsurdCellsAreClampedNotOverflowed) {
    RecordingSemigraphicCanvas canvas;
    // Huge sizes, negative sizes and a huge distance; the test only requires that drawing every
    // byte finishes and records something.
    TSemigraphicCell cell = Cell(2'000'000'000, -2'000'000'000, 2'000'000'000, -5, 2'000'000'000);
    for (int c = 0; c < 256; ++c) DrawSemigraphicChar(canvas, static_cast<unsigned char>(c), cell);
    EXPECT_FALSE(canvas.calls.empty());
}

}  // namespace
}  // namespace sg
