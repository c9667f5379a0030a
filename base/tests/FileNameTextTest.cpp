#include "base/text/FileNameText.h"

#include "base/text/Ansi.h"

#include <gtest/gtest.h>

namespace sg {
namespace {

// A DOS program names its files in its own code page; such a name is no UTF-8.
TEST(FileNameText, NamesReadInTheirCodePage) {
    struct Case {
        const char* name;
        int codePage;
        const char* expectedUtf8;
    };
    const Case cases[] = {
        {"\xE9\xAC"
         "ET.TXT",
         852, "ÚČET.TXT"},  // code page 852
        {"\xA6\x80"
         "ET.TXT",
         895, "ŮČET.TXT"},              // Kamenický
        {"ÚČET.TXT", 852, "ÚČET.TXT"},  // UTF-8 stays as it is
        {"\xDA\xC8"
         "ET.TXT",
         1250, "ÚČET.TXT"},  // a Windows name
        {"\xE9\xAC"
         "ET.TXT",
         12345, "é¬ET.TXT"},  // no table: the bytes
        {"A\xB0"
         "B.TXT",
         852, "A?B.TXT"},  // a shade block is no letter
        // DOS names whose bytes are well-formed UTF-8 as well, of letters of other scripts
        {"\xD6\xAC"
         "O.TXT",
         852, "ÍČO.TXT"},  // U+05AC, a Hebrew accent
        {"\xD2\xB5"
         "BEL.TXT",
         852, "ĎÁBEL.TXT"},  // U+04B5, a Cyrillic letter
        {"\xE6\xB5\xAC"
         "EK.TXT",
         852, "ŠÁČEK.TXT"},                                           // U+6D6C, a Chinese character
        {"Účet č 5 pro Řeháka.TXT", 852, "Účet č 5 pro Řeháka.TXT"},  // written by a Linux program
        {"Łódź – „ok“.TXT", 852, "Łódź – „ok“.TXT"},                  // Windows-1250 punctuation
        {"Ďábel ░.TXT", 852, "Ďábel ?.TXT"},                          // a character of the folder's code page alone
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnsiToUtf8(FileNameToAnsi(c.name, c.codePage)), c.expectedUtf8) << c.name << " " << c.codePage;
}

TEST(FileNameText, WellFormedUtf8Only) {
    EXPECT_TRUE(IsValidUtf8("plain.txt"));
    EXPECT_TRUE(IsValidUtf8("žluťoučký kůň \xF0\x9F\x98\x80"));
    EXPECT_FALSE(
        IsValidUtf8("\xE9\xAC"
                    "ET"));                     // a lead byte, then no continuation
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));      // overlong "/"
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));  // a surrogate
    EXPECT_FALSE(IsValidUtf8("\xC5"));          // cut short
    EXPECT_TRUE(IsValidUtf8("\xC2\x80\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xF4\x8F\xBF\xBF"));  // the edges
    EXPECT_FALSE(IsValidUtf8("\xE0\x80\xAF"));      // overlong in three bytes
    EXPECT_FALSE(IsValidUtf8("\xF0\x8F\xBF\xBF"));  // overlong in four bytes
    EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));  // past U+10FFFF
    EXPECT_FALSE(IsValidUtf8("\xF8\x88\x80\x80\x80"));
    EXPECT_FALSE(IsValidUtf8("a\x80"));         // a continuation alone
    EXPECT_FALSE(IsValidUtf8("\xF0\x9F\x98"));  // cut short in four bytes
}

}  // namespace
}  // namespace sg
