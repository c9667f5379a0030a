#include "pdfwriter/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace sg {

namespace {

constexpr double kMaxMagnitude = 1e12;
constexpr std::uint64_t kScale[] = {1, 10, 100, 1000, 10000, 100000};
// Whole numbers below this are exact as doubles.
constexpr std::uint64_t kExactIntegers = std::uint64_t{1} << 53;

// Rounds |value| * 10^decimals to an integer, half away from zero on the shortest decimal form of
// the value. Only values whose scaled product lies within rounding noise of a half take the slow
// path through the decimal digits.
std::uint64_t ScaledMagnitude(double magnitude, int decimals) {
    const double scaled = magnitude * static_cast<double>(kScale[decimals]);
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (std::fabs(fraction - 0.5) > scaled * 1e-12 + 1e-9) {
        return static_cast<std::uint64_t>(fraction > 0.5 ? whole + 1 : whole);
    }
    char digits[64];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, magnitude, std::chars_format::fixed);
    if (ec != std::errc()) return static_cast<std::uint64_t>(whole);
    std::uint64_t result = 0;
    const char* p = digits;
    for (; p < end && *p != '.'; ++p) result = result * 10 + static_cast<std::uint64_t>(*p - '0');
    if (p < end) ++p;  // the point
    for (int i = 0; i < decimals; ++i) {
        result = result * 10 + (p < end ? static_cast<std::uint64_t>(*p++ - '0') : 0);
    }
    if (p < end && *p >= '5') ++result;
    return result;
}

std::size_t UnsignedTo(char* out, std::uint64_t value) {
    char tmp[24];
    std::size_t n = 0;
    do {
        tmp[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (std::size_t i = 0; i < n; ++i) out[i] = tmp[n - 1 - i];
    return n;
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

std::size_t FormatFloatTo(char* out, double value, bool longForm) {
    if (!std::isfinite(value)) value = 0;
    const bool negative = value < 0;
    double magnitude = std::fabs(value);
    if (magnitude > kMaxMagnitude) magnitude = kMaxMagnitude;
    const int decimals = longForm ? 5 : 2;
    const std::uint64_t scaled = ScaledMagnitude(magnitude, decimals);
    std::size_t n = 0;
    if (negative && scaled != 0) out[n++] = '-';
    n += UnsignedTo(out + n, scaled / kScale[decimals]);
    std::uint64_t fraction = scaled % kScale[decimals];
    if (fraction != 0) {
        int kept = decimals;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --kept;
        }
        out[n++] = '.';
        for (int i = kept - 1; i >= 0; --i) {
            out[n + static_cast<std::size_t>(i)] = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        n += static_cast<std::size_t>(kept);
    }
    return n;
}

double WrittenFloat(double value, bool longForm) {
    if (!std::isfinite(value)) return 0;
    const double magnitude = std::min(std::fabs(value), kMaxMagnitude);
    const int decimals = longForm ? 5 : 2;
    const std::uint64_t scaled = ScaledMagnitude(magnitude, decimals);
    double written;
    if (scaled < kExactIntegers) {
        // The written decimals are scaled / 10^decimals, both exact as doubles: one division,
        // rounded as every IEEE division is, gives the nearest double to them, as a reader does.
        written = static_cast<double>(scaled) / static_cast<double>(kScale[decimals]);
    } else {
        char text[kFloatTextMax];
        const std::size_t n = FormatFloatTo(text, magnitude, longForm);
        std::from_chars(text, text + n, written);
    }
    // A negative value written as "0" reads back as 0.
    return value < 0 && scaled != 0 ? -written : written;
}

std::string FormatFloat(double value, bool longForm) {
    char buffer[kFloatTextMax];
    return std::string(buffer, FormatFloatTo(buffer, value, longForm));
}

std::size_t FormatIntTo(char* out, std::int64_t value) {
    if (value >= 0) return UnsignedTo(out, static_cast<std::uint64_t>(value));
    out[0] = '-';
    return 1 + UnsignedTo(out + 1, ~static_cast<std::uint64_t>(value) + 1);
}

std::string ByteToHex(std::uint8_t value) { return {kHexDigits[value >> 4], kHexDigits[value & 15]}; }

char* WriteWordHex(char* out, std::uint16_t value) {
    *out++ = kHexDigits[value >> 12];
    *out++ = kHexDigits[(value >> 8) & 15];
    *out++ = kHexDigits[(value >> 4) & 15];
    *out++ = kHexDigits[value & 15];
    return out;
}

void AppendWordHex(std::string& out, std::uint16_t value) {
    char digits[4];
    WriteWordHex(digits, value);
    out.append(digits, sizeof digits);
}

std::string WordToHex(std::uint16_t value) {
    std::string out;
    AppendWordHex(out, value);
    return out;
}

}  // namespace sg
