#pragma once

#include <cstdint>

namespace sg {

// Character classes and case of Windows-1250 bytes, from our own tables (never the C locale).
// The tables are constant data, so they are ready before main() and safe to read from any thread.

// Flags of the character-type table, with the values of the classic type-1 classification.
enum TCharTypeFlag : std::uint16_t {
    ctUpper = 0x0001,
    ctLower = 0x0002,
    ctDigit = 0x0004,
    ctSpace = 0x0008,
    ctPunct = 0x0010,
    ctCntrl = 0x0020,
    ctBlank = 0x0040,
    ctXDigit = 0x0080,
    ctAlpha = 0x0100,
    ctDefined = 0x0200,
};

// The type flags of byte c.
std::uint16_t CharType(char c);

bool CharIsAlpha(char c);
bool CharIsUpper(char c);
bool CharIsLower(char c);
bool CharIsDigit(char c);
// A digit, "+", "-" or the decimal separator of the system's conventions (FormatSettings.h).
bool CharIsNumber(char c);

// The lower and upper case of c; bytes without a one-byte counterpart stay as they are.
char CharLower(char c);
char CharUpper(char c);
// Upper-case letters become lower case and lower-case letters upper case; other bytes stay.
char CharSwapCase(char c);

// a equals b, or both are letters with the same lower case.
bool CharEqualNoCase(char a, char b);

// The US-ASCII best fit of c: letters lose their accents, "?" where nothing fits.
char CharToAscii(char c);

}  // namespace sg
