/*
 * Checks the conversions between text and numbers: TextToInt for decimal and '$' or '0x'
 * hexadecimal 32-bit integers, FloatToText for the shortest general form with a chosen decimal
 * separator, and TextToFloat, which reads either separator.
 */
#include "base/ini/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace sg {
namespace {

TEST(NumberText, WholeNumbers) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // Hex is read as a 32-bit pattern, so $80000000 gives INT32_MIN while decimal 2147483648 is
    // refused; leading blanks pass, trailing ones fail.
    for (const Case& c :
         {Case{"0", true, 0}, Case{"  42", true, 42}, Case{"-2147483648", true, INT32_MIN},
          Case{"2147483647", true, INT32_MAX}, Case{"2147483648", false, 0}, Case{"$7FFFFFFF", true, INT32_MAX},
          Case{"$80000000", true, INT32_MIN}, Case{"0XfF", true, 255}, Case{"-$10", true, -16},
          Case{"$100000000", false, 0}, Case{"12 ", false, 0}, Case{"1e3", false, 0}, Case{"$", false, 0},
          Case{"-", false, 0}, Case{"", false, 0}}) {
        int v = 0;
        EXPECT_EQ(TextToInt(c.text, v), c.ok) << c.text;
        if (c.ok) { EXPECT_EQ(v, c.value) << c.text; }
    }
}

TEST(NumberText, FloatsWriteTheShortestGeneralForm) {
    struct Case {
        double value;
        const char* text;
    };
    // Values keep 15 significant digits, so 0.1 + 0.2 prints as 0,3; the exponent form begins
    // below 0,0001 and at 1E15.
    for (const Case& c :
         {Case{0.0, "0"}, Case{-0.0, "0"}, Case{0.5, "0,5"}, Case{-3.25, "-3,25"}, Case{100.0, "100"},
          Case{0.1 + 0.2, "0,3"}, Case{1.0 / 3, "0,333333333333333"}, Case{2.0 / 3, "0,666666666666667"},
          Case{0.0001, "0,0001"}, Case{0.00001, "1E-5"}, Case{1.5e-7, "1,5E-7"},
          Case{123456789012345.0, "123456789012345"}, Case{1e15, "1E15"}, Case{1e20, "1E20"},
          Case{-2.5e100, "-2,5E100"}, Case{std::numeric_limits<double>::quiet_NaN(), "NAN"},
          Case{-std::numeric_limits<double>::infinity(), "-INF"}}) {
        EXPECT_EQ(FloatToText(c.value, ','), c.text) << c.value;
    }
    EXPECT_EQ(FloatToText(1234.5, '.'), "1234.5");
}

TEST(NumberText, FloatsReadWithEitherSeparator) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // One separator at most, either ',' or '.', is accepted; overflow such as 1e999 and the text
    // NAN are refused.
    for (const Case& c :
         {Case{" 1,5 ", true, 1.5}, Case{"1.5", true, 1.5}, Case{",5", true, 0.5}, Case{"-7", true, -7},
          Case{"+2,5E3", true, 2500}, Case{"1e-2", true, 0.01}, Case{"1,5E-7", true, 1.5e-7}, Case{"1,2,3", false, 0},
          Case{"1,2.3", false, 0}, Case{"1 000", false, 0}, Case{"1e", false, 0}, Case{"e5", false, 0},
          Case{",", false, 0}, Case{"", false, 0}, Case{"1e999", false, 0}, Case{"NAN", false, 0}}) {
        double v = -1;
        EXPECT_EQ(TextToFloat(c.text, v, ','), c.ok) << c.text;
        if (c.ok) { EXPECT_DOUBLE_EQ(v, c.value) << c.text; }
    }
}

TEST(NumberText, FloatsRoundTripToFifteenDigits) {
    for (double x : {3.14159265358979, 1e-300, 6.02214076e23, -0.000123456789012345, 987654.321}) {
        double back = 0;
        ASSERT_TRUE(TextToFloat(FloatToText(x, ','), back, ',')) << x;
        // The tolerance of one part in 10^14 matches the 15 digits FloatToText keeps.
        EXPECT_NEAR(back, x, std::fabs(x) * 1e-14) << x;
    }
}

}  // namespace
}  // namespace sg
