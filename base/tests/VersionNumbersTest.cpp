#include "base/VersionNumbers.h"

#include <gtest/gtest.h>

namespace sg {
namespace {

TEST(VersionNumbers, ComparePartByPart) {
    struct Case {
        const char* a;
        const char* b;
        int n;
        int expected;
    };
    const Case cases[] = {
        {"1.2", "1.2.0", 3, 0},
        {"2.10.5", "2.9.99", 3, 1},
        {"2.9.99", "2.10.5", 3, -1},
        {"1.2.3.4", "1.2.3.9", 3, 0},  // parts beyond n do not count
        {"1.x.3", "1.0.3", 3, 0},      // not a number counts 0
        {"", "0.0.0", 3, 0},
        {"1.0.1000", "1.1.0", 3, -1},             // a large part does not run over into the next
        {"1.99999999999999999999", "1.0", 3, 0},  // too large to be a number: 0
    };
    for (const Case& c : cases) EXPECT_EQ(VersionCompare(c.a, c.b, c.n), c.expected) << c.a << " vs " << c.b;
}

TEST(VersionNumbers, WeightedNumber) {
    EXPECT_EQ(VersionToLongInt("2.10.5", 3), 2010005);
    EXPECT_EQ(VersionToLongInt("1.2", 3), 1002000);
    EXPECT_EQ(VersionToLongInt("7.8.9", 1), 7);
    EXPECT_EQ(VersionToLongInt("999999.999999.999999.999999.999999.9", 9),
              1000999999999998999);  // n kept at 5: no overflow
}

}  // namespace
}  // namespace sg
