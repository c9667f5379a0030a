/*
 * Checks that colors convert to and from text: names with the cl prefix, other values as $ and
 * eight hex digits, and system colors resolved to plain RGB.
 */
#include "base/drawing/Color.h"

#include <gtest/gtest.h>

namespace sg {
namespace {

TEST(Color, NamesAndNumbersRoundTrip) {
    struct Case {
        TColor color;
        const char* text;
    };
    for (const Case& c :
         {Case{clBlack, "clBlack"}, Case{clRed, "clRed"}, Case{clWindowText, "clWindowText"}, Case{clNone, "clNone"},
          Case{0x123456, "$00123456"}, Case{static_cast<TColor>(0xFF000063), "$FF000063"}}) {
        EXPECT_EQ(ColorToString(c.color), c.text);
        // Starts from -1, so a parse that left back untouched cannot pass by accident.
        TColor back = -1;
        ASSERT_TRUE(StringToColor(c.text, back)) << c.text;
        EXPECT_EQ(back, c.color) << c.text;
    }
}

TEST(Color, ReadsNamesWithoutRegardToCaseAndRejectsTheRest) {
    TColor c = 0;
    EXPECT_TRUE(StringToColor("CLRED", c));
    EXPECT_EQ(c, clRed);
    // Shorter hex and plain decimal both parse. 255 lands on the same value as clRed, so red is
    // held in the low byte.
    EXPECT_TRUE(StringToColor("$0000FF", c));
    EXPECT_EQ(c, clRed);
    EXPECT_TRUE(StringToColor("255", c));
    EXPECT_EQ(c, clRed);
    EXPECT_FALSE(StringToColor("Red", c));  // the "cl" prefix belongs to the name
    EXPECT_FALSE(StringToColor("$", c));
    EXPECT_FALSE(StringToColor("$1FFFFFFFF", c));
    EXPECT_FALSE(StringToColor("12a", c));
}

TEST(Color, SystemColorsResolveToRGB) {
    EXPECT_EQ(ColorToRGB(clRed), 0x0000FFu);
    EXPECT_EQ(ColorToRGB(clWindow), 0xFFFFFFu);
    EXPECT_EQ(ColorToRGB(clWindowText), 0x000000u);
}

}  // namespace
}  // namespace sg
