#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sg {

// The parameters of the commands in print data, for the stamps and the embedded commands alike.

// The mode of the embedded commands (mail, PDF name, signing, printer): fields separated by ";",
// TAB or the byte 2, and inside a field "#STREDNIK#" stands for ";" and "#RIGHTBRACE#" for "}".
inline constexpr int kCommandParamMode = 3;

// Parameter text of a command, split into numbered fields (from 1) by single separators, so that
// empty fields keep their place; a separator at the end adds no field. Empty when there is no
// such field. Mode 0 separates by the byte 2, TAB, blank, "," and ";"; mode 1 by the same less
// the blank; mode 2 by the byte 2 and TAB only; kCommandParamMode as said there. Any other mode
// is mode 1.
std::string GetParam(std::string_view text, int n, int mode);
// Field n exists and holds a character above a blank.
bool HasParam(std::string_view text, int n, int mode);
// Field n of mode 1 as a whole number; -1 when it is missing, empty or not a whole number.
int GetParamInt(std::string_view text, int n);
// The same, with none for a field that is missing, empty or not a whole number.
std::optional<int> GetParamWhole(std::string_view text, int n);
// Field n as a real number with "." as decimal mark, whatever the locale; none when it is
// missing, empty or not a number.
std::optional<double> GetParamReal(std::string_view text, int n, int mode);

}  // namespace sg
