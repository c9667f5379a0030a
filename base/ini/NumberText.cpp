/*
 * Parses and formats numbers for settings files without the process locale. TextToInt scans by
 * hand into a 64-bit accumulator. TextToFloat rewrites the text into the plain form that
 * std::from_chars reads. FloatToText takes 15 significant digits from std::to_chars in scientific
 * form and lays them out in fixed or exponent notation.
 */
#include "base/ini/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace sg {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool TextToInt(std::string_view text, int& value) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    // The sign comes before any hex prefix: "-$10" gives -16. Only leading blanks are skipped; a
    // trailing blank fails at the digit loop.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    bool hex = false;
    if (i < text.size() && text[i] == '$') {
        hex = true;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // A text holding only a sign or prefix, such as "-" or "$", fails here.
    if (i >= text.size()) return false;
    std::uint64_t v = 0;
    for (; i < text.size(); ++i) {
        int d = hex ? HexDigit(text[i]) : (IsDigit(text[i]) ? text[i] - '0' : -1);
        if (d < 0) return false;
        v = v * (hex ? 16u : 10u) + static_cast<unsigned>(d);
        // Checking after every digit keeps v below 2^36, so the 64-bit multiply never overflows.
        if (v > 0xFFFFFFFFull) return false;
    }
    if (hex) {
        auto bits = static_cast<std::uint32_t>(v);
        // Unsigned negation wraps, so "-$1" and "$FFFFFFFF" both give -1.
        if (negative) bits = 0u - bits;
        value = static_cast<int>(bits);
        return true;
    }
    // A negative value may reach 2147483648, so "-2147483648" gives INT_MIN. Negation goes through
    // int64 so that this value does not overflow.
    if (negative ? v > 0x80000000ull : v > 0x7FFFFFFFull) return false;
    value = negative ? static_cast<int>(-static_cast<std::int64_t>(v)) : static_cast<int>(v);
    return true;
}

bool TextToFloat(std::string_view text, double& value, char decimalSeparator) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    // The number rewritten in the one form from_chars reads: digits, ".", "e".
    std::string plain;
    size_t i = begin;
    // "+" is dropped because from_chars does not accept a leading plus.
    if (i < end && (text[i] == '-' || text[i] == '+')) {
        if (text[i] == '-') plain += '-';
        ++i;
    }
    size_t digits = 0;
    bool point = false;
    for (; i < end; ++i) {
        char c = text[i];
        if (IsDigit(c)) {
            plain += c;
            ++digits;
        } else if ((c == decimalSeparator || c == '.') && !point) {
            plain += '.';
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0) return false;
    // An exponent counts only after at least one digit; "1e" and "1e+" fail.
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        plain += 'e';
        ++i;
        if (i < end && (text[i] == '-' || text[i] == '+')) plain += text[i++];
        size_t expDigits = 0;
        for (; i < end && IsDigit(text[i]); ++i, ++expDigits) plain += text[i];
        if (expDigits == 0) return false;
    }
    if (i != end) return false;
    double v = 0;
    auto [ptr, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), v);
    // An overflowing text such as "1e999" gives an error code here and is refused.
    if (ec != std::errc() || ptr != plain.data() + plain.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

std::string FloatToText(double value, char decimalSeparator) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (value == 0) return "0";

    // 15 significant digits: "d.dddddddddddddde+XX".
    char buf[40];
    // Precision 14 after the point plus the leading digit gives 15 significant digits: 1234.5678
    // gives "1.23456780000000e+03".
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    std::string_view sci(buf, static_cast<size_t>(ptr - buf));
    size_t e = sci.find('e');
    std::string digits;
    digits += sci[0];
    // Skips the "." at index 1, so digits holds the mantissa without its point.
    digits.append(sci.substr(2, e - 2));
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    // Position of the decimal point after the first digits: value = 0.digits * 10^point.
    int point = std::atoi(std::string(sci.substr(e + 1)).c_str()) + 1;

    std::string out = value < 0 ? "-" : "";
    const int count = static_cast<int>(digits.size());
    // 1e20 has point 21 and gives "1E20"; 1.5e-7 has point -6 and gives "1,5E-7"; 0.0001 has point
    // -3 and stays fixed as "0,0001".
    if (point > 15 || point < -3) {
        out += digits[0];
        if (count > 1) {
            out += decimalSeparator;
            out.append(digits, 1);
        }
        out += 'E';
        out += std::to_string(point - 1);
    } else if (point <= 0) {
        out += '0';
        out += decimalSeparator;
        out.append(static_cast<size_t>(-point), '0');
        out += digits;
    } else {
        // 1e14 has point 15 and gives "1" followed by 14 zeros; 1e15 has point 16 and goes to the
        // scientific branch.
        if (count <= point) {
            out += digits;
            out.append(static_cast<size_t>(point - count), '0');
        } else {
            out.append(digits, 0, static_cast<size_t>(point));
            out += decimalSeparator;
            out.append(digits, static_cast<size_t>(point));
        }
    }
    return out;
}

}  // namespace sg
