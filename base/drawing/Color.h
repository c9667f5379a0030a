#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sg {

// A colour as the settings store it: 0x00BBGGRR for an RGB colour, 0xFF0000nn for system colour
// number nn (window, window text, button face ...), or one of the two special values below.
using TColor = std::int32_t;

inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;

inline constexpr TColor SystemColor(int index) {
    return static_cast<TColor>(0xFF000000u | static_cast<unsigned>(index));
}
inline constexpr TColor clWindow = SystemColor(5);
inline constexpr TColor clWindowText = SystemColor(8);
inline constexpr TColor clHighlight = SystemColor(13);
inline constexpr TColor clHighlightText = SystemColor(14);
inline constexpr TColor clBtnFace = SystemColor(15);
inline constexpr TColor clBtnShadow = SystemColor(16);
inline constexpr TColor clGrayText = SystemColor(17);
inline constexpr TColor clBtnText = SystemColor(18);
inline constexpr TColor clInfoText = SystemColor(23);
inline constexpr TColor clInfoBk = SystemColor(24);

// The colour's name ("clBlack", "clWindowText") when it has one, else "$" and eight hexadecimal
// digits ("$00123456").
std::string ColorToString(TColor color);

// Reads a colour name (case-insensitive, "cl" prefix required) or a number ("$0000FF" hexadecimal,
// or decimal, optionally negative). False when the text is neither.
bool StringToColor(std::string_view text, TColor& color);

// The RGB value a colour stands for, with system colours resolved to the classic Windows scheme.
std::uint32_t ColorToRGB(TColor color);

}  // namespace sg
