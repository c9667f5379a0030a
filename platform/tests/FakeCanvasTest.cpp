/*
 * FakeCanvas records each drawing call as a text line that includes the pen, brush or font the
 * call uses, so a test can compare the whole sequence of drawing. Tool changes on their own add no
 * line. Text is measured with fixed metrics derived from the font height, and SaveDC/RestoreDC
 * keep a stack of tool states.
 */
#include "testsupport/FakeCanvas.h"

#include "base/SpoolgateError.h"
#include "platform/metafile/TDib.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace sg {
namespace {

using ::testing::ElementsAre;

// The font, brush and pen calls produce no entries; each one appears only in the later call that
// draws with it.
TEST(FakeCanvas, WritesDownEveryCallWithTheToolsItUsed) {
    test::FakeCanvas canvas;
    TLogFont font;
    font.FaceName = "Courier New";
    font.Height = -16;
    font.CharSet = 238;
    canvas.SetFont(font);
    canvas.SetBrush(TLogBrush{TBrushStyle::Clear, clWhite});
    canvas.TextOut(10, 20, "A");
    canvas.SetPen(TLogPen{TPenStyle::Solid, 2, clRed});
    canvas.MoveTo(0, 0);
    canvas.LineTo(30, 20);
    canvas.SetBrush(TLogBrush{TBrushStyle::Solid, clNavy});
    canvas.FillRect(TRect{0, 0, 10, 10});
    canvas.StretchDraw(TRect{0, 0, 8, 16}, TDib(8, 16, 1));
    const int advances[] = {7, 7};
    canvas.ExtTextOut(0, 0, "xy", TTextOptions{advances, TRect{0, 0, 5, 5}, true, false});
    canvas.SetWorldTransform(TXForm{0, 1, -1, 0, 2.5f, 0});
    EXPECT_THAT(canvas.Calls(),
                ElementsAre("TextOut(10,20,\"A\") font=Courier New -16/0 w400 cs238 color=clBlack", "MoveTo(0,0)",
                            "LineTo(30,20) pen=solid 2 clRed", "FillRect(0,0,10,10) brush=solid clNavy",
                            "StretchDraw(0,0,8,16) dib=8x16@1",
                            "TextOut(0,0,\"xy\") font=Courier New -16/0 w400 cs238 color=clBlack bk=clNavy adv=7,7 "
                            "rect=0,0,5,5 clipped",
                            "SetWorldTransform(0 1 -1 0 2.5 0)"));
}

// With a 24-unit font, the 4 units of internal leading leave an em of 20, and each character is
// half an em wide, so "abc" measures 30. After RestoreDC(-1) nothing is left saved, so
// RestoreDC(1) throws.
TEST(FakeCanvas, MeasuresWithFixedMetricsAndRestoresItsTools) {
    test::FakeCanvas canvas(600, 600, 4960, 7016);
    TLogFont font;
    font.Height = 24;
    canvas.SetFont(font);
    EXPECT_EQ(canvas.TextHeight("x"), 24);
    EXPECT_EQ(canvas.TextWidth("abc"), 3 * 10);  // em 20, half of it
    EXPECT_EQ(canvas.GetTextMetrics().internalLeading, 4);
    EXPECT_EQ(canvas.PixelsPerInchX(), 600);

    EXPECT_EQ(canvas.SaveDC(), 1);
    canvas.SetTextColor(clRed);
    canvas.SetPen(TLogPen{TPenStyle::Dash, 3, clBlue});
    canvas.RestoreDC(-1);
    EXPECT_EQ(canvas.TextColor(), clBlack);
    EXPECT_EQ(canvas.Pen(), TLogPen{});
    EXPECT_THROW(canvas.RestoreDC(1), SpoolgateError);
}

}  // namespace
}  // namespace sg
