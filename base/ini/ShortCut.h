#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sg {

// A keyboard shortcut as menus and settings store it: the key's virtual-key code in the low byte
// (0x41 "A", 0x72 "F3", 0x28 the down arrow ...) plus modifier bits. 0 is no shortcut.
using TShortCut = std::uint16_t;

inline constexpr TShortCut scNone = 0;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;

// "Shift+", "Ctrl+" and "Alt+" in this order, then the key's name ("Shift+Ctrl+A", "Alt+Down",
// "F12", "Ctrl+Del"). Empty for no shortcut and for a key without a name.
std::string ShortCutToText(TShortCut shortCut);

// The inverse, without regard to case and with the modifiers in any order; 0 when the text names
// no key.
TShortCut TextToShortCut(std::string_view text);

}  // namespace sg
