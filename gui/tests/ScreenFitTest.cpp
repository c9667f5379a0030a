// Windows kept on the screen, frame included: moved in where they reach beyond it, shrunk only
// where they are larger, never below their minimum.
#include "gui/ScreenFit.h"
#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

namespace sg {
namespace {

TEST(ScreenFit, PlacesLieWhollyWithinTheAreaFrameIncluded) {
    // A screen right of another, with a panel along its top, and a window manager's frame: a title
    // bar of 20 pixels, borders of 1 and a bottom handle of 5.
    const QRect area(1280, 30, 1024, 738);
    const QMargins frame(1, 20, 1, 5);
    const QSize none(0, 0);
    struct Case {
        const char* name;
        QRect inner;
        QSize minimum;
        QRect expected;
    } cases[] = {
        {"within: stays", QRect(1400, 100, 600, 400), none, QRect(1400, 100, 600, 400)},
        {"only the bottom handle beyond", QRect(1400, 763 - 400 + 3, 600, 400), none, QRect(1400, 363, 600, 400)},
        {"beyond the bottom", QRect(1400, 600, 600, 400), none, QRect(1400, 363, 600, 400)},
        {"title bar under the panel", QRect(1400, 40, 600, 400), none, QRect(1400, 50, 600, 400)},
        {"beyond the right", QRect(2000, 100, 600, 400), none, QRect(2303 - 600, 100, 600, 400)},
        {"beyond the left, on the other screen", QRect(1000, 100, 600, 400), none, QRect(1281, 100, 600, 400)},
        {"larger than the area", QRect(1300, 50, 1200, 900), none, QRect(1281, 50, 1022, 713)},
        {"larger, shrunk only to its minimum", QRect(1300, 50, 1200, 900), QSize(1100, 800),
         QRect(1281, 50, 1100, 800)},
        {"below its minimum", QRect(1400, 100, 200, 100), QSize(660, 411), QRect(1400, 100, 660, 411)},
        {"wholly beside the area: to its centre", QRect(5000, 3000, 600, 400), none,
         QRect(1280 + (1024 - 602) / 2 + 1, 30 + (738 - 425) / 2 + 20, 600, 400)},
    };
    for (const Case& c : cases) {
        const QRect fitted = FitIntoArea(c.inner, frame, area, c.minimum);
        EXPECT_EQ(fitted, c.expected) << c.name;
        if (c.minimum.width() <= area.width() && c.minimum.height() <= area.height()) {
            EXPECT_TRUE(area.contains(fitted.marginsAdded(frame))) << c.name;
        }
    }
}

}  // namespace
}  // namespace sg
