#pragma once

#include "settings/TCodeRec.h"

#include <string>
#include <string_view>

namespace sg {

// The two passes that look at the document as a whole.

// The widest printed line of the data in characters (CheckDocumentAndSetDefaultFont): each line
// without its trailing blanks, less NUL, FF, CR, LF, the codes of the table that the page engine
// consumes and the bytes that take no cell (TakesCell), as the page engine prints it; a tab of the
// Epson codes moves to its stop as on the page (ESC D, every eight characters without).
std::size_t LongestPrintedLine(std::string_view data, const TCodeList& codes, int codeMode, int altEscape,
                               int inputCodePage);

// The setting DefaultFont that fits a line of that many characters: 1 (10 cpi) up to 80, 2 (12
// cpi) up to 96, 3 (15 cpi) up to 120, 4 (17 cpi) up to 136, 5 (20 cpi) above.
int DefaultFontForWidth(std::size_t characters);

// Removes the end-of-file marks (byte 26, with the PC FAND setting also backspaces) at the end
// of the data together with the blanks and line ends around them, and empties data that hold nothing but
// blanks and control bytes (TruncateEmptyLinesAtDocumentEnd). True when the data changed.
bool TruncateEmptyLinesAtDocumentEnd(std::string& data, bool pcFand);

}  // namespace sg
