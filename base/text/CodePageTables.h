#pragma once

#include <array>

// The data behind base/text/CodePage.h. The tables live in CodePageTables.cpp, which
// tools/gen_codepage_tables.py writes.

namespace sg::codepage {

// Entry i is the result for byte 0x80 + i; bytes below 0x80 are never looked up.
using HighHalf = std::array<unsigned char, 128>;

struct UnicodeHighHalf {
    int codePage;
    std::array<char16_t, 128> chars;  // 0 where the page defines no character
};

inline constexpr int kConversionCount = 23;
inline constexpr int kCodePageCount = 12;

// The conversion-type code of each table, in the order of kConversionTables.
extern const std::array<int, kConversionCount> kConversionCodes;
extern const std::array<HighHalf, kConversionCount> kConversionTables;
extern const std::array<UnicodeHighHalf, kCodePageCount> kUnicodeTables;

}  // namespace sg::codepage
