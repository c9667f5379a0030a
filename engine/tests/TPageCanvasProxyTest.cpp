/*
 * Checks TPageCanvasProxy, which passes drawing to whichever fake canvas SetTarget last named.
 * Fonts and colours set through it carry over to a new target, a state saved on an earlier page
 * brings back only those tools, and drawing with no target throws SpoolgateError.
 */
#include "engine/output/TPageCanvasProxy.h"

#include "base/SpoolgateError.h"

#include "testsupport/FakeCanvas.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace sg {
namespace {

using ::testing::ElementsAre;

TEST(PageCanvasProxyTest, ToolsCarryOverToTheNextPageAndOldStatesStayHere) {
    test::FakeCanvas first, second;
    TPageCanvasProxy canvas;
    canvas.SetTarget(&first);
    TLogFont font;
    font.FaceName = "Courier New";
    font.Height = 16;
    canvas.SetFont(font);
    canvas.SetTextColor(clRed);
    EXPECT_EQ(canvas.SaveDC(), 1);
    font.Weight = 700;
    canvas.SetFont(font);
    canvas.TextOut(1, 2, "A");

    canvas.SetTarget(&second);  // a new page
    canvas.TextOut(3, 4, "B");
    canvas.RestoreDC(-1);  // saved on the first page: only the tools come back
    canvas.TextOut(5, 6, "C");
    // Save numbering begins at 1 again on the new page.
    EXPECT_EQ(canvas.SaveDC(), 1);
    canvas.RestoreDC(1);  // saved on this page: restored on it too

    EXPECT_THAT(first.Calls(),
                ElementsAre("SaveDC()=1", "TextOut(1,2,\"A\") font=Courier New 16/0 w700 cs1 color=clRed bk=clWhite"));
    // C comes out at weight 400: the restore brought back the font as it was at the save, before
    // weight 700 was set.
    EXPECT_THAT(second.Calls(), ElementsAre("TextOut(3,4,\"B\") font=Courier New 16/0 w700 cs1 color=clRed bk=clWhite",
                                            "TextOut(5,6,\"C\") font=Courier New 16/0 w400 cs1 color=clRed bk=clWhite",
                                            "SaveDC()=1", "RestoreDC(1)"));
    // Both saves have been restored, so no saved state is left to restore.
    EXPECT_THROW(canvas.RestoreDC(-1), SpoolgateError);
}

TEST(PageCanvasProxyTest, DrawingWithoutAPageIsAnError) {
    TPageCanvasProxy canvas;
    EXPECT_THROW(canvas.LineTo(1, 1), SpoolgateError);
    EXPECT_EQ(canvas.Width(), 0);
}

}  // namespace
}  // namespace sg
