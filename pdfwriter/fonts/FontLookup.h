#pragma once

#include "base/drawing/TFontStyles.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sg {

// One font as the system's font enumeration lists it, in the system's order.
struct TEnumeratedFont {
    std::string family;  // as the system spells it
    bool trueType = false;
    bool bold = false;  // weight 600 or more
    bool italic = false;
    std::vector<std::uint8_t> charsets;  // the character sets it lists as its own
};

// Whether a TrueType face of the asked style exists among `fonts` (the fonts the system lists
// for that face name). When the style is missing it is relaxed step by step: without italic,
// then also without bold, then regular, then the style of the first TrueType font listed.
// On success `name` becomes the family as the system spells it and the bold and italic of
// `style` the ones found (underline and strike-out stay). Without any TrueType font the answer is false and
// `style` stays as it was.
bool FontTest(std::span<const TEnumeratedFont> fonts, std::string& name, TFontStyles& style);

// True when the first font the system lists for a face and character set is TrueType; false
// for an empty name or list.
bool IsTrueType(std::span<const TEnumeratedFont> fonts, const std::string& name);

// The first TrueType family listed for a character set that also names that character set
// among its own, at most 31 characters; empty when there is none. Character set 1 stands for
// the system's default one.
std::string GetFontByCharset(std::span<const TEnumeratedFont> fonts, std::uint8_t charset, std::uint8_t defaultCharset);

}  // namespace sg
