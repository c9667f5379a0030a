/*
 * Checks inclusive range tests, the two-way choice IIf, exact list membership, and bit tests whose
 * bit number wraps modulo 32.
 */
#include "base/RangeChoice.h"

#include <gtest/gtest.h>

namespace sg {
namespace {

TEST(RangeChoice, BoundsAreInclusive) {
    EXPECT_TRUE(Between(5, 5, 10));
    EXPECT_TRUE(Between(10, 5, 10));
    EXPECT_FALSE(Between(11, 5, 10));
    EXPECT_TRUE(Between(std::uint8_t{255}, std::uint8_t{0}, std::uint8_t{255}));
    EXPECT_FALSE(Between(0.49f, 0.5f, 1.0f));
    EXPECT_EQ(IIf(true, std::string("a"), std::string("b")), "a");
    EXPECT_EQ(IIf(false, 1, 2), 2);
}

TEST(RangeChoice, ListsCompareExactly) {
    EXPECT_TRUE(StrInList("HP", {"EP", "HP"}));
    // Matching is case-sensitive.
    EXPECT_FALSE(StrInList("hp", {"EP", "HP"}));
    EXPECT_TRUE(CharInList(';', ";\t\x02"));
    // The string's terminating NUL does not count as a member.
    EXPECT_FALSE(CharInList('\0', ";\t"));
    EXPECT_TRUE(IntInList(852, {852, 895, 1250}));
}

TEST(RangeChoice, BitNumbersWrapAtThirtyTwo) {
    EXPECT_TRUE(IsBitSet(0x10, 4));
    // 36 wraps to bit 4, and -1 wraps to bit 31.
    EXPECT_TRUE(IsBitSet(0x10, 36));
    EXPECT_FALSE(IsBitSet(0x10, 5));
    EXPECT_TRUE(IsBitSet(0x80000000u, 31));
    EXPECT_TRUE(IsBitSet(0x80000000u, -1));
}

}  // namespace
}  // namespace sg
