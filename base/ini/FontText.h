#pragma once

#include <string>
#include <string_view>

#include "base/drawing/TFont.h"

namespace sg {

// Fonts as settings files hold them: six fields joined by ",": face name, size in points, style
// letters, pitch number, colour text, character set ("Courier New,10,BI,0,clBlack,238").

// "B", "I", "U", "S" for bold, italic, underline and strike-out, in this order; empty for none.
std::string FontStylesToString(const TFontStyles& styles);
// Each letter found anywhere in the text, in any case, sets its style.
TFontStyles StringToFontStyles(std::string_view text);

std::string FontToString(const TFont& font);

// Applies the fields of a font text to the font, in order. The text is split at every "," or
// ";" and each part trimmed; missing trailing parts leave the font's values. An empty face name,
// or a size, pitch or character set that is not a number in its range, keeps the font's value. A
// colour that is neither a colour name nor a number raises FormatError, with the fields before
// it already applied.
void StringToFont(std::string_view text, TFont& font);

}  // namespace sg
