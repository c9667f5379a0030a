/*
 * Checks how Windows charset numbers pick code pages and how byte strings in a code page become
 * UTF-16, including undefined bytes, cut-off double-byte characters and pages with no converter.
 */
#include "pdfwriter/CharsetText.h"

#include <gtest/gtest.h>

namespace sg {
namespace {

TEST(CharsetText, CharsetsChooseTheirCodePages) {
    const std::pair<int, int> cases[] = {{0, 1252},   {1, 1250},  {238, 1250}, {204, 1251}, {161, 1253}, {162, 1254},
                                         {77, 10000}, {128, 932}, {130, 1361}, {222, 874},  {2, 1252},   {255, 1252}};
    for (const auto& [charset, codePage] : cases) EXPECT_EQ(CharsetToCodePage(charset, 238), codePage) << charset;
    // Charset 1 takes its page from the second argument: with 238 it gives 1250, with 204 it gives
    // 1251.
    EXPECT_EQ(CharsetToCodePage(1, 204), 1251);
}

TEST(CharsetText, ConvertsEveryByteAndKeepsUndefinedOnes) {
    EXPECT_EQ(CodePageToUtf16(1250, "P\xF8\xEDli\x9A"), u"Příliš");
    EXPECT_EQ(CodePageToUtf16(1251, "\xC0\xE1"), u"Аб");
    EXPECT_EQ(CodePageToUtf16(1254, "\xD0\xFD"), u"Ğı");
    EXPECT_EQ(CodePageToUtf16(932,
                              "a\x82\xA0"
                              "b"),
              u"aあb");
    // Bytes a page leaves undefined stand for themselves instead of failing the text.
    EXPECT_EQ(CodePageToUtf16(1250, "\x81"), u"\u0081");
    EXPECT_EQ(CodePageToUtf16(1253, "\xAA"), u"\u00AA");
    EXPECT_EQ(CodePageToUtf16(932,
                              "\x80"
                              "a"),
              u"\u0080a");
    // A lead byte with no trail byte is kept as its own character.
    EXPECT_EQ(CodePageToUtf16(932, "a\x82"), u"a\u0082");  // a cut-off double-byte character
    EXPECT_EQ(CodePageToUtf16(1250, ""), u"");
    // An unconvertible page yields empty text, not an exception.
    EXPECT_EQ(CodePageToUtf16(4711, "abc"), u"");  // a page the system cannot convert
}

}  // namespace
}  // namespace sg
