/*
 * Converts colours to and from text and resolves them to RGB. ColorToString and StringToColor
 * search one name table in order. A colour with no name is written as "$" and eight hex digits,
 * and text that names no colour is read as a decimal or hexadecimal number. ColorToRGB passes
 * ordinary colours through in their low 24 bits and looks up system colours in a fixed scheme.
 */
#include "base/drawing/Color.h"

#include <array>
#include <cstdio>
#include <limits>

namespace sg {
namespace {

struct NamedColor {
    TColor value;
    const char* name;
};

// Names in the order the platform's colour-to-text lookup finds them: for a colour with two
// names (clLtGray and clSilver, clDkGray and clGray) the first one wins.
constexpr std::array<NamedColor, 52> kNames = {{
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {0xC0DCC0, "clMoneyGreen"},
    {0xF0CAA6, "clSkyBlue"},
    {0xF0FBFF, "clCream"},
    {0xA4A0A0, "clMedGray"},
    {SystemColor(21), "cl3DDkShadow"},
    {SystemColor(22), "cl3DLight"},
    {SystemColor(10), "clActiveBorder"},
    {SystemColor(2), "clActiveCaption"},
    {SystemColor(12), "clAppWorkSpace"},
    {SystemColor(1), "clBackground"},
    {clBtnFace, "clBtnFace"},
    {SystemColor(20), "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"},
    {SystemColor(9), "clCaptionText"},
    {clDefault, "clDefault"},
    {SystemColor(27), "clGradientActiveCaption"},
    {SystemColor(28), "clGradientInactiveCaption"},
    {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {SystemColor(26), "clHotLight"},
    {SystemColor(11), "clInactiveBorder"},
    {SystemColor(3), "clInactiveCaption"},
    {SystemColor(19), "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"},
    {SystemColor(4), "clMenu"},
    {SystemColor(30), "clMenuBar"},
    {SystemColor(29), "clMenuHighlight"},
    {SystemColor(7), "clMenuText"},
    {clNone, "clNone"},
    {SystemColor(0), "clScrollBar"},
    {clWindow, "clWindow"},
    {SystemColor(6), "clWindowFrame"},
    {clWindowText, "clWindowText"},
}};

// The classic Windows colour scheme, for resolving system colours without a desktop.
constexpr std::array<std::uint32_t, 31> kSystemRGB = {
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000, 0x000000, 0xB4B4B4,
    0xFCF7F4, 0xABABAB, 0xFF9933, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D, 0x000000, 0x544E43, 0xFFFFFF, 0x696969,
    0xE3E3E3, 0x000000, 0xE1FFFF, 0xB5B5B5, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0,
};

// ASCII-only lower-casing: names and hex digits are ASCII, and every other byte is compared as it
// stands.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// Takes an optional leading '-', then decimal digits, or hex digits after "$" or "0x"/"0X". It
// fails on an empty text, a bare prefix, any other character, or a magnitude above 0xFFFFFFFF.
// Example: "$FF" gives 255 and "-10" gives -10.
bool ParseNumber(std::string_view text, long long& value) {
    if (text.empty()) return false;
    bool negative = false;
    size_t i = 0;
    int base = 10;
    if (text[0] == '-') {
        negative = true;
        ++i;
    }
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && Lower(text[i + 1]) == 'x') {
        base = 16;
        i += 2;
    }
    if (i >= text.size()) return false;
    unsigned long long v = 0;
    for (; i < text.size(); ++i) {
        char c = Lower(text[i]);
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else
            return false;
        v = v * static_cast<unsigned>(base) + static_cast<unsigned>(d);
        // Checked after every digit, so the unsigned value stays far below 64 bits and cannot
        // wrap.
        if (v > 0xFFFFFFFFull) return false;
    }
    value = negative ? -static_cast<long long>(v) : static_cast<long long>(v);
    return true;
}

}  // namespace

std::string ColorToString(TColor color) {
    for (const auto& n : kNames)
        if (n.value == color) return n.name;
    char buf[16];
    // A colour without a name, such as 0x123456, is written as "$00123456", which StringToColor
    // reads back.
    std::snprintf(buf, sizeof buf, "$%08X", static_cast<unsigned>(color));
    return buf;
}

bool StringToColor(std::string_view text, TColor& color) {
    // Names are tried before numbers and matched ignoring ASCII case, so "clred" gives clRed.
    for (const auto& n : kNames)
        if (EqualNoCase(text, n.name)) {
            color = n.value;
            return true;
        }
    long long v;
    // Accepts numbers from -2147483648 up to 0xFFFFFFFF; a negative one keeps its two's-complement
    // bits, so "-1" gives 0xFFFFFFFF.
    if (!ParseNumber(text, v) || v < std::numeric_limits<std::int32_t>::min()) return false;
    color = static_cast<TColor>(static_cast<std::uint32_t>(v));
    return true;
}

std::uint32_t ColorToRGB(TColor color) {
    auto u = static_cast<std::uint32_t>(color);
    // A top byte of 0xFF marks a system colour: its low byte indexes the fixed scheme, and an
    // index past its 31 entries gives 0.
    if ((u & 0xFF000000u) == 0xFF000000u) {
        unsigned index = u & 0xFF;
        return index < kSystemRGB.size() ? kSystemRGB[index] : 0;
    }
    // Any other colour keeps only its low 24 bits, dropping whatever its top byte holds.
    return u & 0x00FFFFFFu;
}

}  // namespace sg
