/*
 * Checks that TCanvasCellAdapter, given a canvas and a bitmap type as template parameters, lets
 * DrawSemigraphicChar draw through them. The fake canvas turns each call into a short string in
 * calls and keeps a copy of each bitmap passed to StretchDraw, so the tests compare the call
 * sequence and pixel values directly. One test checks strokes, a patterned fill and that the
 * canvas brush is unchanged afterwards; the other checks that a shade becomes a one-bit bitmap the
 * size of the cell.
 */
#include "engine/semigraphics/SemigraphicRenderer.h"
#include "engine/semigraphics/TCanvasCellAdapter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sg {
namespace {

using ::testing::ElementsAre;

// Stand-ins of the same shape as the platform's canvas and bitmap.
enum class FakeBrushStyle { Solid, Clear, Horizontal, Vertical, FDiagonal, BDiagonal, Cross, DiagCross };
struct FakePen {
    int Width = 0;
    TColor Color = clBlack;
};
struct FakeBrush {
    FakeBrushStyle Style = FakeBrushStyle::Solid;
    TColor Color = clWhite;
};

struct FakeBitmap {
    FakeBitmap(int w, int h, int bits) : width(w), height(h), bitCount(bits), pixels(static_cast<std::size_t>(w * h)) {}
    // Pixels are stored row by row, so (x, y) sits at index y * width + x.
    void SetPixelValue(int x, int y, std::uint32_t v) { pixels[static_cast<std::size_t>(y * width + x)] = v; }
    int width, height, bitCount;
    std::vector<std::uint32_t> pixels;
};

struct FakeCanvas {
    const FakePen& Pen() const { return pen; }
    const FakeBrush& Brush() const { return brush; }
    void SetBrush(const FakeBrush& b) { brush = b; }
    void MoveTo(int x, int y) { calls.push_back("M" + std::to_string(x) + "," + std::to_string(y)); }
    void LineTo(int x, int y) { calls.push_back("L" + std::to_string(x) + "," + std::to_string(y)); }
    void FillRect(const TRect& r) {
        calls.push_back("F" + std::to_string(r.Left) + " style " + std::to_string(static_cast<int>(brush.Style)) +
                        " colour " + std::to_string(brush.Color));
    }
    // Records only the sum x + y, not the two coordinates apart.
    void TextOut(int x, int y, std::string_view text) {
        calls.push_back("T" + std::to_string(x + y) + std::string(text));
    }
    void StretchDraw(const TRect& r, const FakeBitmap& bitmap) {
        calls.push_back("S" + std::to_string(r.Width()) + "x" + std::to_string(r.Height()));
        drawn.push_back(bitmap);
    }

    // Pen and brush start at values other than the struct defaults, so a test can tell whether the
    // adapter leaves them as it found them.
    FakePen pen{3, clRed};
    FakeBrush brush{FakeBrushStyle::Horizontal, 0x00FF00};
    std::vector<std::string> calls;
    std::vector<FakeBitmap> drawn;
};

TSemigraphicCell Cell() {
    TSemigraphicCell cell;
    cell.W = 8;
    cell.H = 16;
    return cell;
}

TEST(CanvasCellAdapter, ForwardsStrokesAndFillsAndKeepsTheCanvasBrush) {
    FakeCanvas canvas;
    TCanvasCellAdapter<FakeCanvas, FakeBitmap> adapter(canvas);
    EXPECT_TRUE(DrawSemigraphicChar(adapter, 196, Cell()));
    EXPECT_TRUE(DrawSemigraphicChar(adapter, 127, Cell()));
    // FillRect records the brush style as its enumerator index, so 7 is DiagCross, and the colour
    // as a plain integer; the list holds the calls of both characters in order.
    EXPECT_THAT(canvas.calls, ElementsAre("M0,8", "L9,8", "L0,8", "F2 style 7 colour 255"));
    EXPECT_EQ(canvas.brush.Style, FakeBrushStyle::Horizontal);
    EXPECT_EQ(canvas.brush.Color, 0x00FF00);
}

TEST(CanvasCellAdapter, ShadesBecomeOneBitBitmaps) {
    FakeCanvas canvas;
    TCanvasCellAdapter<FakeCanvas, FakeBitmap> adapter(canvas);
    EXPECT_TRUE(DrawSemigraphicChar(adapter, 176, Cell()));
    // ASSERT ends the test here if nothing was drawn, before drawn[0] is read.
    ASSERT_EQ(canvas.drawn.size(), 1u);
    const FakeBitmap& bitmap = canvas.drawn[0];
    EXPECT_EQ(bitmap.bitCount, 1);
    EXPECT_EQ(bitmap.width, 8);
    EXPECT_EQ(bitmap.height, 16);
    // "..#...#." on top: black (0) at 2 and 6
    EXPECT_THAT(std::vector<std::uint32_t>(bitmap.pixels.begin(), bitmap.pixels.begin() + 8),
                ElementsAre(1u, 1u, 0u, 1u, 1u, 1u, 0u, 1u));
}

}  // namespace
}  // namespace sg
