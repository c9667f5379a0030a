/*
 * Checks the Windows-1250 classification and case functions against Czech letters and against a
 * full table of upper/lower byte pairs. A turns one UTF-8 letter into its single code-page byte,
 * and UpperToLower lists every pair. The tests then walk all 256 bytes, some letters without a
 * partner, some signs, and the number characters, which follow the decimal separator in
 * FormatSettings.
 */
#include "base/text/CharTypes.h"

#include "base/text/Ansi.h"
#include "base/text/TFormatSettings.h"

#include <gtest/gtest.h>

#include <map>

namespace sg {
namespace {

// Fails the current test when the letter does not become exactly one byte, and then returns byte 0
// instead of reading an empty string.
char A(std::string_view utf8) {
    std::string ansi = Utf8ToAnsi(utf8);
    EXPECT_EQ(ansi.size(), 1u) << utf8;
    return ansi.empty() ? '\0' : ansi[0];
}

// Every upper/lower pair of Windows-1250, written out from the code page's letters.
const std::map<unsigned char, unsigned char>& UpperToLower() {
    // Built once from ten explicit pairs, then A–Z onto a–z and 0xC0–0xDE onto 0xE0–0xFE, each by
    // adding 0x20, with 0xD7 left out.
    static const std::map<unsigned char, unsigned char> pairs = [] {
        std::map<unsigned char, unsigned char> m{{0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D}, {0x8E, 0x9E}, {0x8F, 0x9F},
                                                 {0xA3, 0xB3}, {0xA5, 0xB9}, {0xAA, 0xBA}, {0xBC, 0xBE}, {0xAF, 0xBF}};
        for (int c = 'A'; c <= 'Z'; ++c) m.emplace(c, c + 0x20);
        for (int c = 0xC0; c <= 0xDE; ++c)
            if (c != 0xD7) m.emplace(c, c + 0x20);
        return m;
    }();
    return pairs;
}

TEST(CharTypes, CzechLettersHaveCaseAndClass) {
    struct Case {
        const char* upper;
        const char* lower;
    };
    for (const Case& c :
         {Case{"Č", "č"}, Case{"Ř", "ř"}, Case{"Š", "š"}, Case{"Ž", "ž"}, Case{"Ť", "ť"}, Case{"Ď", "ď"},
          Case{"Ň", "ň"}, Case{"Ě", "ě"}, Case{"Ů", "ů"}, Case{"Ú", "ú"}, Case{"Á", "á"}, Case{"Ý", "ý"},
          Case{"Í", "í"}, Case{"É", "é"}, Case{"Ó", "ó"}, Case{"Ľ", "ľ"}, Case{"Ł", "ł"}, Case{"Ź", "ź"}}) {
        char upper = A(c.upper), lower = A(c.lower);
        EXPECT_TRUE(CharIsAlpha(upper) && CharIsUpper(upper) && !CharIsLower(upper)) << c.upper;
        EXPECT_TRUE(CharIsAlpha(lower) && CharIsLower(lower) && !CharIsUpper(lower)) << c.lower;
        EXPECT_EQ(CharLower(upper), lower) << c.upper;
        EXPECT_EQ(CharUpper(lower), upper) << c.lower;
        EXPECT_EQ(CharSwapCase(upper), lower) << c.upper;
        EXPECT_EQ(CharSwapCase(lower), upper) << c.lower;
        EXPECT_TRUE(CharEqualNoCase(upper, lower)) << c.upper;
        EXPECT_FALSE(CharIsDigit(upper));
    }
}

TEST(CharTypes, CaseMapsPairExactlyTheCodePagesLetters) {
    const auto& pairs = UpperToLower();
    std::map<unsigned char, unsigned char> lowerToUpper;
    // Inverting the map gives each lower byte its upper. Any byte found in neither map must map to
    // itself in both directions.
    for (auto [u, l] : pairs) lowerToUpper.emplace(l, u);
    for (int b = 0; b < 256; ++b) {
        auto c = static_cast<char>(b);
        auto upperOf = lowerToUpper.find(static_cast<unsigned char>(b));
        auto lowerOf = pairs.find(static_cast<unsigned char>(b));
        char expectUpper = upperOf != lowerToUpper.end() ? static_cast<char>(upperOf->second) : c;
        char expectLower = lowerOf != pairs.end() ? static_cast<char>(lowerOf->second) : c;
        EXPECT_EQ(CharUpper(c), expectUpper) << "byte " << b;
        EXPECT_EQ(CharLower(c), expectLower) << "byte " << b;
        // A byte is upper or lower case at most, and either makes it a letter.
        EXPECT_FALSE(CharIsUpper(c) && CharIsLower(c)) << "byte " << b;
        if (CharIsUpper(c) || CharIsLower(c)) { EXPECT_TRUE(CharIsAlpha(c)) << "byte " << b; }
    }
}

TEST(CharTypes, ClassesOfNonLetters) {
    for (char c : std::string("0123456789")) {
        EXPECT_TRUE(CharIsDigit(c));
        EXPECT_TRUE(CharType(c) & ctXDigit);
        EXPECT_FALSE(CharIsAlpha(c));
    }
    // Lower-case letters without an upper case of their own in the code page.
    for (const char* s : {"ß", "µ"}) {
        char c = A(s);
        EXPECT_TRUE(CharIsLower(c)) << s;
        EXPECT_EQ(CharUpper(c), c) << s;
        EXPECT_EQ(CharSwapCase(c), c) << s;
    }
    // Signs count as punctuation, not as letters, and lower-casing leaves them alone.
    for (const char* s : {"§", "×", "÷", "€", "„", "˙", "°"}) {
        char c = A(s);
        EXPECT_FALSE(CharIsAlpha(c)) << s;
        EXPECT_TRUE(CharType(c) & ctPunct) << s;
        EXPECT_EQ(CharLower(c), c) << s;
    }
    // These are exact values, so a space or a newline may carry no class beyond the ones listed,
    // ctDefined included.
    EXPECT_EQ(CharType(' '), ctSpace | ctBlank | ctDefined);
    EXPECT_TRUE(CharType('\xA0') & ctSpace);
    EXPECT_EQ(CharType('\n'), ctSpace | ctCntrl | ctDefined);
    EXPECT_EQ(CharType('\0'), ctCntrl | ctDefined);
    EXPECT_FALSE(CharEqualNoCase('1', '!'));
    EXPECT_TRUE(CharEqualNoCase('?', '?'));
    // Case folding keeps accents: č and plain c stay different.
    EXPECT_FALSE(CharEqualNoCase(A("č"), 'c'));
}

TEST(CharTypes, NumberCharactersFollowTheDecimalSeparator) {
    // The test changes the shared FormatSettings, so the copy taken here is put back at the end. A
    // failed EXPECT does not return early, so the restore still runs.
    TFormatSettings saved = FormatSettings();
    FormatSettings().DecimalSeparator = ',';
    EXPECT_TRUE(CharIsNumber('7'));
    EXPECT_TRUE(CharIsNumber('+'));
    EXPECT_TRUE(CharIsNumber('-'));
    EXPECT_TRUE(CharIsNumber(','));
    EXPECT_FALSE(CharIsNumber('.'));
    FormatSettings().DecimalSeparator = '.';
    EXPECT_TRUE(CharIsNumber('.'));
    EXPECT_FALSE(CharIsNumber(','));
    // Only digits, signs and the current separator count as number characters; e does not.
    EXPECT_FALSE(CharIsNumber('e'));
    FormatSettings() = saved;
}

}  // namespace
}  // namespace sg
