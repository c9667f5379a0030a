#pragma once

#include <string>
#include <string_view>

namespace sg {

// Text from outside (a file name another user chose, an argument, a value of print data) as it may
// be shown to a person: on a terminal, in a message box, the error log or the error list. Control
// characters would be obeyed there rather than shown: an escape sequence sets a terminal's window
// title or clears its screen, a line end starts a line that looks like one of the program's own.
// They are written as visible escapes instead: "\n", "\r", "\t", and "\x1b" (two lower-case hex
// digits) for the others. The text is Windows-1250; its controls are the bytes below 0x20, DEL and
// the bytes Windows-1250 leaves undefined (read as C1 controls). Every letter and sign, Czech ones
// among them, stays as it is.

// A name or another single value: every control escaped, line ends too.
std::string EscapeControls(std::string_view ansi);

// A whole message, whose own line ends (LF, CR LF) and tabs stay: every other control escaped. For
// the places where a message leaves the program (standard error, the error log), whatever it holds.
std::string EscapeControlsKeepingLines(std::string_view ansi);

}  // namespace sg
