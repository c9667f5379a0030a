#pragma once

#include <string>
#include <string_view>

namespace sg {

// A file name as Windows-1250 text. A name in valid UTF-8 whose characters a name in the folder
// can have (those of Windows-1250 or of the folder's code page) is read as UTF-8, as a Linux
// program wrote it; any other name was written by a DOS program and is read in its code page
// (852, 895 ...), whose characters that Windows-1250 lacks become the replacement byte. A code
// page without a table keeps the bytes.
std::string FileNameToAnsi(std::string_view name, int dosCodePage, char replacement = '?');

// The name as a message shows it: FileNameToAnsi with its control characters escaped
// (EscapeControls), so that a name another user chose cannot act on the terminal or forge a line.
// Not for a name that is to become a file's name: its escapes would hold backslashes.
std::string ShownFileName(std::string_view name, int dosCodePage);

}  // namespace sg
