/*
 * Checks the lookups between Windows code pages and font charsets in both directions, including
 * values with no entry, which give -1.
 */
#include "engine/CharsetCodePage.h"

#include <gtest/gtest.h>

namespace sg {
namespace {

TEST(CharsetCodePage, Table) {
    EXPECT_EQ(GetFontCharsetFromWindowsCodePage(1250), 238);
    EXPECT_EQ(GetFontCharsetFromWindowsCodePage(0), 255);
    EXPECT_EQ(GetFontCharsetFromWindowsCodePage(437), -1);
    EXPECT_EQ(GetWindowsCodePageFromFontCodePage(238), 1250);
    EXPECT_EQ(GetWindowsCodePageFromFontCodePage(1), 0);
    EXPECT_EQ(GetWindowsCodePageFromFontCodePage(3), -1);
}

}  // namespace
}  // namespace sg
