#pragma once

#include <string>
#include <string_view>

namespace sg {

// File names as the file-name edits show them (Windows-1250 text).

// The one file name the text holds: a name in double quotes without them, else the text with
// its surrounding blanks removed. A blank inside an unquoted name belongs to the name.
std::string ClipFilename(std::string_view text);
// The name as the edit shows it: in double quotes when it holds a blank and does not already
// start with a quote, else unchanged.
std::string ExtFilename(std::string_view name);
// Whether a name may be typed for a file: not empty, no NUL, and a last part that is not empty,
// "." or "..". Every other character is legal in Linux file names.
bool ValidEditFileName(std::string_view name);
// A filter of the forms, "Text|*.pdf;*.PDF|Všechny soubory (*.*)|*.*", in Qt's form
// "Text (*.pdf *.PDF);;Všechny soubory (*)": "*.*" becomes "*", which on Linux also matches names
// without a dot, and patterns that the description names in its last parentheses give way to the
// patterns matched, so that the dialog shows them once. A stray double quote at the start is
// dropped.
std::string QtFileFilter(std::string_view filter);

}  // namespace sg
