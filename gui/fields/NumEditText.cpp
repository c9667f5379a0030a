/*
 * Builds the number texts of the numeric and spin edits: it checks and normalises typed text,
 * formats a value by a picture or with fixed decimals, and applies the edit's range rule with its
 * error message. Every function reads the separators through FormatSettings at each call, so a
 * change of those settings shows in the next call. Nothing is kept here between calls.
 */
#include "gui/fields/NumEditText.h"

#include "base/ini/NumberText.h"
#include "base/text/Ansi.h"
#include "base/text/TFormatSettings.h"

#include <cmath>
#include <cstdio>

namespace sg {

namespace {

// Every byte up to and including the space counts as a blank, control characters too.
std::string Trimmed(std::string_view text) {
    size_t b = 0;
    size_t e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
    return std::string(text.substr(b, e - b));
}

}  // namespace

bool IsValidFloat(std::string_view text, double& value) {
    if (text.empty()) return false;
    const char dec = FormatSettings().DecimalSeparator;
    for (char c : text) {
        const bool ok = c == '+' || c == '-' || (c >= '0' && c <= '9') || c == 'E' || c == 'e' || c == dec;
        if (!ok) return false;
    }
    // Only the first 63 characters are parsed, but the character check above covered the whole
    // text.
    std::string head(text.substr(0, 63));
    if (head.back() == dec) head += '0';
    double parsed = 0;
    if (!TextToFloat(head, parsed, dec)) return false;
    value = parsed;
    return true;
}

std::string MakeStr(char c, int n) { return n > 0 ? std::string(static_cast<size_t>(n), c) : std::string(); }

std::string NormalizeNumberText(std::string_view text) {
    const TFormatSettings& fs = FormatSettings();
    std::string s = Trimmed(text);
    std::string out;
    for (char c : s) {
        // Example with ',' as decimal and '.' as thousands separator: " 1.234,5 " becomes
        // "1234,5"; with a space for thousands, "1234.5" becomes "1234,5".
        if (c == fs.ThousandSeparator && fs.ThousandSeparator != fs.DecimalSeparator) continue;
        if ((c == '.' || c == ',') && c != fs.DecimalSeparator && c != fs.ThousandSeparator) c = fs.DecimalSeparator;
        out += c;
    }
    if (out.empty()) return "0";
    if (out == "-") return "-0";
    return out;
}

std::string FixedText(double value, int decimals) {
    char buffer[400];
    // Negative decimals count as zero; each '.' that snprintf writes is then swapped for the
    // decimal separator.
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals < 0 ? 0 : decimals, value);
    std::string s = buffer;
    for (char& c : s)
        if (c == '.') c = FormatSettings().DecimalSeparator;
    return s;
}

std::string FormatFloat(std::string_view format, double value) {
    const TFormatSettings& fs = FormatSettings();
    const size_t point = format.find('.');
    const std::string_view intPart = format.substr(0, point);
    const bool group = intPart.find(',') != std::string_view::npos;
    int minInt = 0;
    for (char c : intPart)
        if (c == '0') ++minInt;
    int required = 0;
    int optional = 0;
    if (point != std::string_view::npos) {
        // A '0' makes every '#' before it required too, so ".#0" needs two decimals; '#'s after
        // the last '0' stay optional.
        for (char c : format.substr(point + 1)) {
            if (c == '0')
                required += 1 + optional, optional = 0;
            else if (c == '#')
                ++optional;
        }
    }
    const int decimals = required + optional;
    // Halves away from zero, as the pictures of the forms round.
    const double scale = std::pow(10.0, decimals);
    // The magnitude is rounded and the sign added at the end: 1.125 with two decimals gives 112.5,
    // rounded to 113, so 1.13, and -1.125 gives "-1.13".
    const double rounded = std::round(std::fabs(value) * scale) / scale;
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rounded);
    std::string digits = buffer;
    std::string intDigits = digits.substr(0, digits.find('.'));
    std::string frac = decimals > 0 ? digits.substr(digits.find('.') + 1) : std::string();
    while (static_cast<int>(frac.size()) > required && !frac.empty() && frac.back() == '0') frac.pop_back();
    // With no '0' before the point a zero integer part disappears: "#.00" and 0.5 give ",50" with
    // a comma separator.
    if (intDigits == "0" && minInt == 0) intDigits.clear();
    while (static_cast<int>(intDigits.size()) < minInt) intDigits.insert(intDigits.begin(), '0');
    if (group && fs.ThousandSeparator != 0) {
        std::string grouped;
        const int n = static_cast<int>(intDigits.size());
        for (int i = 0; i < n; ++i) {
            // A separator goes before each digit that has a multiple of three digits after it:
            // with n 7 it comes before i 1 and 4, so 1234567 gives "1 234 567".
            if (i > 0 && (n - i) % 3 == 0) grouped += fs.ThousandSeparator;
            grouped += intDigits[static_cast<size_t>(i)];
        }
        intDigits = grouped;
    }
    std::string out = intDigits;
    if (!frac.empty()) out += fs.DecimalSeparator + frac;
    // A value that rounds to zero prints without a sign: -0.004 by "0.00" gives "0.00".
    const bool negative = value < 0 && rounded != 0;
    if (negative) out.insert(out.begin(), '-');
    return out;
}

double LimitNumEditRange(double value, double minValue, double maxValue, bool& changed) {
    double result = value;
    if (maxValue > minValue) {
        if (result < minValue)
            result = minValue;
        else if (result > maxValue)
            result = maxValue;
    } else if (maxValue < minValue) {
        // Example: min 5 and max 0 raise 3 to 5 and leave 100 alone; min 0 and max -5 lower 3 to
        // -5.
        if (maxValue == 0 && result < minValue)
            result = minValue;
        else if (minValue == 0 && result > maxValue)
            result = maxValue;
    }
    changed = result != value;
    return result;
}

std::string RangeErrorText(double minValue, double maxValue, int decimals) {
    // The UTF-8 literal is turned into Windows-1250, and the bounds go through FixedText, so they
    // carry the decimal separator.
    return Utf8ToAnsi("Hodnota mimo povolené rozmezí!\r\n[povoleno od ") + FixedText(minValue, decimals) + " do " +
           FixedText(maxValue, decimals) + "]";
}

}  // namespace sg
