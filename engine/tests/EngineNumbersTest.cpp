/*
 * Checks that MyRound rounds halves to even, clamps huge values to the int64 limits and maps NaN
 * to zero. Also checks the pixels-per-millimetre factors KoefX and KoefY derive from dots per
 * inch.
 */
#include "engine/EngineNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace sg {
namespace {

TEST(EngineNumbers, RoundHalvesToEven) {
    struct Case {
        double in;
        std::int64_t out;
    };
    // 1e300 and -1e300 lie beyond int64 and clamp to its maximum and minimum; NaN gives 0.
    const Case cases[] = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {3.5, 4},
        {-1.5, -2},
        {-2.5, -2},
        {2.4999, 2},
        {-0.4, 0},
        {1e300, std::numeric_limits<std::int64_t>::max()},
        {-1e300, std::numeric_limits<std::int64_t>::min()},
        {std::nan(""), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(MyRound(c.in), c.out) << c.in;
}

TEST(EngineNumbers, PixelsPerMillimetre) {
    // 600 dots per inch over 25.4 millimetres is about 23.622; 254 dpi gives exactly 10.
    EXPECT_NEAR(KoefX(600), 23.622, 0.001);
    EXPECT_NEAR(KoefY(300), 11.811, 0.001);
    EXPECT_DOUBLE_EQ(KoefX(254), 10.0);
}

}  // namespace
}  // namespace sg
