#include "base/text/Ansi.h"

#include <gtest/gtest.h>

namespace sg {
namespace {

TEST(Ansi, CzechTextRoundTripsThroughUtf8AndUtf16) {
    const std::string utf8 = "Příliš žluťoučký kůň úpěl ďábelské ódy – „ano“ €";
    const std::string ansi = Utf8ToAnsi(utf8);
    EXPECT_EQ(ansi.size(), AnsiToUtf16(ansi).size());  // one byte a character
    EXPECT_EQ(ansi.size(), 48u);
    EXPECT_EQ(static_cast<unsigned char>(ansi[1]), 0xF8);  // ř
    EXPECT_EQ(AnsiToUtf8(ansi), utf8);
    EXPECT_EQ(Utf16ToAnsi(AnsiToUtf16(ansi)), ansi);
}

TEST(Ansi, EveryByteSurvivesARoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);
    EXPECT_EQ(Utf16ToAnsi(AnsiToUtf16(all)), all);
}

TEST(Ansi, UnmappableAndMalformedInput) {
    EXPECT_EQ(Utf8ToAnsi("a\xE2\x82\xBD"
                         "b"),
              "a?b");  // rouble sign: not in 1250
    EXPECT_EQ(Utf8ToAnsi("a\xF0\x9F\x98\x80"
                         "b",
                         '_'),
              "a_b");                              // emoji
    EXPECT_EQ(Utf8ToAnsi("\xC3"), "\xC3");         // not UTF-8: taken as a 1250 byte
    EXPECT_EQ(Utf16ToAnsi(u"\xD83D\xDE00"), "?");  // surrogate pair is one character
}

}  // namespace
}  // namespace sg
