#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sg {

class TPageEngine;

// The text commands of the print data that choose a font by name or print a text with its own
// font at the cursor.

// "SetFont": name, size and attributes separated by the byte 2, TAB, "," or ";". "RESET" as the
// name goes back to the 10-pitch font of the settings; "AUTO" in the size shrinks the font until
// its widest character fits the cell.
void SetFontCommand(TPageEngine& page, std::string_view param);

// "PrintText": text, font name, size and attributes separated by the byte 2 or TAB, printed at the
// cursor without moving it; "INV" among the attributes prints it inverse. The font, pitch, pen,
// brush and colour are put back afterwards, also after an error.
void PrintTextCommand(TPageEngine& page, std::string_view param);

// The words of text separated by any of the delimiter bytes; every delimiter ends a word, so empty
// words keep their places.
std::vector<std::string> SplitCommandWords(std::string_view text, std::string_view delimiters);

}  // namespace sg
