#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sg {

// Number text of PDF files: locale-free, "." as decimal separator, never "-0", "INF" or "NAN".

// Longest text FormatFloatTo writes (sign, 13 integer digits, point, 5 decimals) plus reserve.
inline constexpr std::size_t kFloatTextMax = 32;

// The value with the picture "0.##" (short form) or "0.#####" (long form): at most two or five
// decimals, rounded half away from zero on the value's shortest decimal form (2.675 gives 2.68),
// no trailing zeros and no point when nothing follows it. A value that is not finite is written
// as 0; magnitudes beyond 1e12 are clamped. Writes into out (kFloatTextMax bytes), no allocation;
// returns the number of bytes written.
std::size_t FormatFloatTo(char* out, double value, bool longForm);
std::string FormatFloat(double value, bool longForm = false);
// The number that FormatFloatTo's text of the value stands for, as a reader of the file takes it
// (the double nearest to the written decimals), found without writing and reading the text.
double WrittenFloat(double value, bool longForm);

// Decimal text of an integer into out (at least 21 bytes); returns the length.
std::size_t FormatIntTo(char* out, std::int64_t value);

// Upper-case hexadecimal: two digits, or four with the high byte first.
std::string ByteToHex(std::uint8_t value);
std::string WordToHex(std::uint16_t value);
// The four digits of WordToHex, appended, or written at out (returning where they end).
void AppendWordHex(std::string& out, std::uint16_t value);
char* WriteWordHex(char* out, std::uint16_t value);

}  // namespace sg
