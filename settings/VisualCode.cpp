/*
 * Converts control codes between raw bytes and their editable text of three-digit decimal groups:
 * CodeToVisualCode writes one group per byte, and VisualCodeToCode reads the groups back, each
 * through ParseGroup.
 */
#include "settings/VisualCode.h"

#include <cstdio>

namespace sg {
namespace {

// A decimal integer with an optional sign, nothing else; false otherwise.
bool ParseGroup(std::string_view text, int& value) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    // A lone sign, or an empty group, is not a number.
    if (i == text.size()) return false;
    int v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
    }
    value = negative ? -v : v;
    return true;
}

}  // namespace

std::string CodeToVisualCode(std::string_view code) {
    std::string out;
    out.reserve(code.size() * 4);
    for (unsigned char c : code) {
        if (!out.empty()) out += ' ';
        char digits[4];
        // A byte is at most 255, so three digits and the terminator fill digits.
        std::snprintf(digits, sizeof digits, "%03u", static_cast<unsigned>(c));
        out += digits;
    }
    return out;
}

std::string VisualCodeToCode(std::string_view visual) {
    std::string out;
    for (size_t pos = 0; pos + 3 <= visual.size(); pos += 4) {
        int value = 0;
        if (!ParseGroup(visual.substr(pos, 3), value)) value = 0;
        // A signed group wraps through the unsigned cast: "-12" gives 244.
        out += static_cast<char>(static_cast<unsigned>(value) & 0xFFu);
    }
    return out;
}

}  // namespace sg
