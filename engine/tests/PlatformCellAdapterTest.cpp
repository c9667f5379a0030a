/*
 * Draws three box-drawing characters into one cell through the semigraphic renderer. The drawing
 * goes through a canvas adapter onto the platform's metafile canvas, and the finished metafile is
 * decoded to see which records the drawing became. A line character must give line strokes, the
 * full block a pattern blit filled in the pen's colour, and the shade a one-bit bitmap of the
 * cell's size. The canvas brush must be back to what it was afterwards.
 */
#include "engine/semigraphics/SemigraphicRenderer.h"
#include "engine/semigraphics/TCanvasCellAdapter.h"
#include "platform/metafile/EmfReader.h"
#include "platform/metafile/TDib.h"
#include "platform/metafile/TEmfCanvas.h"
#include "testsupport/FixedTextMeasurer.h"

#include <gtest/gtest.h>

namespace sg {
namespace {

using namespace emf;

// The renderer on the platform's own canvas and bitmap, recorded as the PDF page records it.
TEST(PlatformCellAdapter, BoxDrawingReachesTheMetafileAsStrokesFillsAndOneBitBitmaps) {
    test::FixedTextMeasurer measurer;
    // The device is 794 by 1123 pixels at 96 dpi in both directions; a fixed text measurer keeps
    // the drawing free of real fonts.
    TEmfCanvas canvas(measurer, TEmfDevice{794, 1123, 96, 96});
    canvas.SetPen(TLogPen{TPenStyle::Solid, 1, clRed});
    canvas.SetBrush(TLogBrush{TBrushStyle::Clear, clWhite});
    TCanvasCellAdapter<TCanvas, TDib> cells(canvas);
    TSemigraphicCell cell;
    cell.X = 10;
    cell.Y = 20;
    cell.W = 8;
    cell.H = 16;
    EXPECT_TRUE(DrawSemigraphicChar(cells, 179, cell));  // vertical line
    EXPECT_TRUE(DrawSemigraphicChar(cells, 219, cell));  // full block
    EXPECT_TRUE(DrawSemigraphicChar(cells, 177, cell));  // medium shade
    // The full block changes the brush to fill the cell, so the brush must be restored after
    // drawing for later text and shapes.
    EXPECT_EQ(canvas.Brush(), (TLogBrush{TBrushStyle::Clear, clWhite}));

    auto records = DecodeAll(ReadMetafile(canvas.Finish()));
    int lines = 0;
    const Blt* block = nullptr;
    const StretchDIBits* shade = nullptr;
    std::optional<LogBrush> brush;
    for (const Record& r : records) {
        // Only LineTo records are counted; the MoveTo before them is not.
        if (const auto* v = std::get_if<Pair>(&r); v && v->type == EMR_LINETO) ++lines;
        if (const auto* b = std::get_if<CreateBrush>(&r)) brush = b->brush;
        if (const auto* b = std::get_if<Blt>(&r)) block = b;
        if (const auto* s = std::get_if<StretchDIBits>(&r)) shade = s;
    }
    EXPECT_EQ(lines, 2);  // down and back again
    ASSERT_NE(block, nullptr);
    // PATCOPY paints the destination rectangle with the selected brush, and that rectangle must be
    // exactly the cell.
    EXPECT_EQ(block->rop, PATCOPY);
    EXPECT_EQ((std::vector<int>{block->xDest, block->yDest, block->cxDest, block->cyDest}),
              (std::vector<int>{10, 20, 8, 16}));
    // COLORREF stores blue in the high byte, so 0x0000FF is pure red, matching the red pen.
    EXPECT_EQ(brush, (LogBrush{BS_SOLID, 0x0000FF, 0}));  // the block takes the pen's colour
    ASSERT_NE(shade, nullptr);
    ASSERT_TRUE(shade->source.has_value());
    // The bitmap handed to StretchDIBits is parsed back from its info header and bits, and must be
    // one bit per pixel at the cell's 8 by 16 size.
    TDib dib = TDib::Parse(shade->source.value().info, shade->source.value().bits);
    EXPECT_EQ(dib.BitCount(), 1);
    EXPECT_EQ(dib.Width(), 8);
    EXPECT_EQ(dib.Height(), 16);
    EXPECT_EQ(dib.PixelColor(0, 0), 0x000000u);  // '#' rows start black
    EXPECT_EQ(dib.PixelColor(1, 0), 0xFFFFFFu);
}

}  // namespace
}  // namespace sg
