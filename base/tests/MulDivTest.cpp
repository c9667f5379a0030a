#include "base/MulDiv.h"

#include <gtest/gtest.h>

#include <climits>

namespace sg {
namespace {

TEST(MulDiv, RoundsHalvesAwayFromZero) {
    struct Case {
        int a, b, c, expected;
    } cases[] = {
        {50, 7, 4, 88},           {10, 13, 8, 16}, {8, 7, 4, 14},
        {8, 13, 8, 13},           {14, 13, 8, 23}, {5, 1, 2, 3},
        {-5, 1, 2, -3},           {5, -1, 2, -3},  {5, 1, -2, -3},
        {-5, -1, -2, -3},         {7, 3, 0, -1},   {1000000000, 3, 2, 1500000000},  // the product needs 64 bits
        {INT_MAX, 2, 1, -1},                                                        // a result beyond an int
        {INT_MIN, 1, -1, -1},      // also when only its sign puts it there
        {INT_MIN, 1, 1, INT_MIN},  // the smallest int itself fits
        {12, 600, 72, 100},        // a 12-point font at 600 dpi
    };
    for (const Case& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

}  // namespace
}  // namespace sg
