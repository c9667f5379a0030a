/*
 * Splits command parameter text into numbered fields by mode-dependent separators and parses
 * fields as whole or real numbers.
 */
#include "engine/input/CommandParams.h"
#include "base/text/GStrUtils.h"
#include "base/text/TCharSet.h"

#include <charconv>
#include <cmath>

namespace sg {

namespace {

const TCharSet& Separators(int mode) {
    static const TCharSet kModes[4] = {
        {'\x02', '\t', ' ', ',', ';'}, {'\x02', '\t', ',', ';'}, {'\x02', '\t'}, {';', '\t', '\x02'}};
    return kModes[mode < 0 || mode > kCommandParamMode ? 1 : mode];
}

}  // namespace

std::string GetParam(std::string_view text, int n, int mode) {
    // Empty text or a field number below 1 gives an empty field.
    if (text.empty() || n < 1) return {};
    const std::string field = SExtractWord(n, text, Separators(mode), true, true);
    if (mode != kCommandParamMode) return field;
    // Placeholders are restored only after splitting, so a restored ";" never separates fields.
    return SStrTran(SStrTran(field, "#STREDNIK#", ";"), "#RIGHTBRACE#", "}");
}

bool HasParam(std::string_view text, int n, int mode) { return !SEmpty(GetParam(text, n, mode)); }

std::optional<int> GetParamWhole(std::string_view text, int n) {
    const std::string field = STrim(GetParam(text, n, 1));
    const char* begin = field.data();
    const char* end = begin + field.size();
    // A leading "+" is skipped because from_chars does not accept one; " +42 " gives 42, while
    // "42x" or a value out of int range gives none.
    if (begin != end && *begin == '+') ++begin;
    int value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (begin == end || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

int GetParamInt(std::string_view text, int n) { return GetParamWhole(text, n).value_or(-1); }

std::optional<double> GetParamReal(std::string_view text, int n, int mode) {
    const std::string field = STrim(GetParam(text, n, mode));
    const char* begin = field.data();
    const char* end = begin + field.size();
    if (begin != end && *begin == '+') ++begin;
    double value = 0;
    // The fixed format takes no exponent, so "1e3" stops at "e" and gives none; isfinite keeps out
    // infinities and NaN.
    const auto [stop, error] = std::from_chars(begin, end, value, std::chars_format::fixed);
    if (begin == end || error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace sg
