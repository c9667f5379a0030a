/*
 * Maps shortcut codes to text and back. KeyName is the one source of key names: digits and capital
 * letters name themselves, codes 0x70 to 0x87 give F1 to F24, and the rest come from kNamedKeys.
 * TextToShortCut strips modifier prefixes in any order, then asks KeyName for every code and
 * compares without regard to case. Both directions therefore agree on every name KeyName gives.
 */
#include "base/ini/ShortCut.h"

#include <algorithm>
#include <array>

#include "base/text/CharTypes.h"

namespace sg {
namespace {

struct NamedKey {
    std::uint8_t code;
    const char* name;
};

// Keys whose names do not follow from a rule in KeyName.
constexpr std::array<NamedKey, 30> kNamedKeys = {{
    {0x08, "BkSp"},  {0x09, "Tab"},   {0x0D, "Enter"}, {0x1B, "Esc"},   {0x20, "Space"},   {0x21, "PgUp"},
    {0x22, "PgDn"},  {0x23, "End"},   {0x24, "Home"},  {0x25, "Left"},  {0x26, "Up"},      {0x27, "Right"},
    {0x28, "Down"},  {0x2D, "Ins"},   {0x2E, "Del"},   {0x60, "Num 0"}, {0x61, "Num 1"},   {0x62, "Num 2"},
    {0x63, "Num 3"}, {0x64, "Num 4"}, {0x65, "Num 5"}, {0x66, "Num 6"}, {0x67, "Num 7"},   {0x68, "Num 8"},
    {0x69, "Num 9"}, {0x6A, "Num *"}, {0x6B, "Num +"}, {0x6D, "Num -"}, {0x6E, "Num Del"}, {0x6F, "Num /"},
}};

std::string KeyName(unsigned code) {
    // Only the upper-case letter codes name themselves; lower-case codes have no name.
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) return std::string(1, static_cast<char>(code));
    if (code >= 0x70 && code <= 0x87) return "F" + std::to_string(code - 0x70 + 1);
    for (const NamedKey& key : kNamedKeys)
        if (key.code == code) return key.name;
    return {};
}

bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), CharEqualNoCase);
}

bool StripPrefix(std::string_view& text, std::string_view prefix) {
    if (text.size() < prefix.size() || !SameText(text.substr(0, prefix.size()), prefix)) return false;
    text.remove_prefix(prefix.size());
    return true;
}

}  // namespace

std::string ShortCutToText(TShortCut shortCut) {
    // Only the low byte names the key; bits above it other than the three modifiers are dropped
    // from the text.
    std::string name = KeyName(shortCut & 0xFFu);
    if (name.empty()) return {};
    std::string out;
    if (shortCut & scShift) out += "Shift+";
    if (shortCut & scCtrl) out += "Ctrl+";
    if (shortCut & scAlt) out += "Alt+";
    return out + name;
}

TShortCut TextToShortCut(std::string_view text) {
    unsigned modifiers = 0;
    // Repeats until a full pass strips nothing, so "alt+ctrl+x" and "Ctrl+Shift+A" both work. A
    // repeated prefix only sets its bit again.
    for (bool found = true; found;) {
        found = false;
        if (StripPrefix(text, "Shift+")) {
            modifiers |= scShift;
            found = true;
        }
        if (StripPrefix(text, "Ctrl+")) {
            modifiers |= scCtrl;
            found = true;
        }
        if (StripPrefix(text, "Alt+")) {
            modifiers |= scAlt;
            found = true;
        }
    }
    // Text holding only modifiers, such as "Ctrl+", names no key and gives 0.
    if (text.empty()) return scNone;
    // A linear search over every code from 0x08, building each name; the first match wins, so "1"
    // gives 0x31, not "Num 1".
    for (unsigned code = 0x08; code <= 0xFF; ++code) {
        std::string name = KeyName(code);
        if (!name.empty() && SameText(name, text)) return static_cast<TShortCut>(code | modifiers);
    }
    return scNone;
}

}  // namespace sg
