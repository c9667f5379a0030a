/*
 * Answers class and case questions about single bytes by indexing the 256-entry chartables arrays
 * with the byte read as unsigned, so bytes above 0x7F never give a negative index. A swap-case
 * table is built once at compile time from the type flags and the two case maps. CharIsNumber is
 * the only function that also reads the current format settings on each call.
 */
#include "base/text/CharTypes.h"

#include "base/text/CharTypeTables.h"
#include "base/text/TFormatSettings.h"

#include <array>

namespace sg {
namespace {

// A byte flagged upper takes its lower-case entry and a byte flagged lower takes its upper-case
// entry; a byte with neither flag maps to itself.
constexpr std::array<unsigned char, 256> kSwapCase = [] {
    std::array<unsigned char, 256> map{};
    for (size_t b = 0; b < map.size(); ++b) {
        auto flags = chartables::kCharTypes[b];
        if (flags & ctUpper)
            map[b] = chartables::kLowerCase[b];
        else if (flags & ctLower)
            map[b] = chartables::kUpperCase[b];
        else
            map[b] = static_cast<unsigned char>(b);
    }
    return map;
}();

constexpr unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

bool Has(char c, std::uint16_t flag) { return (chartables::kCharTypes[Byte(c)] & flag) != 0; }

}  // namespace

std::uint16_t CharType(char c) { return chartables::kCharTypes[Byte(c)]; }

bool CharIsAlpha(char c) { return Has(c, ctAlpha); }
bool CharIsUpper(char c) { return Has(c, ctUpper); }
bool CharIsLower(char c) { return Has(c, ctLower); }
bool CharIsDigit(char c) { return Has(c, ctDigit); }

bool CharIsNumber(char c) { return CharIsDigit(c) || c == '+' || c == '-' || c == FormatSettings().DecimalSeparator; }

char CharLower(char c) { return static_cast<char>(chartables::kLowerCase[Byte(c)]); }
char CharUpper(char c) { return static_cast<char>(chartables::kUpperCase[Byte(c)]); }
char CharSwapCase(char c) { return static_cast<char>(kSwapCase[Byte(c)]); }

// Equal bytes match at once, so non-letters compare exactly; different bytes match only when both
// are flagged alpha and share a lower case.
bool CharEqualNoCase(char a, char b) {
    return a == b || (CharIsAlpha(a) && CharIsAlpha(b) && CharLower(a) == CharLower(b));
}

char CharToAscii(char c) { return static_cast<char>(chartables::kAsciiFit[Byte(c)]); }

}  // namespace sg
