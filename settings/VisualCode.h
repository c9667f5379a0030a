#pragma once

#include <string>
#include <string_view>

namespace sg {

// The text form of a control code: each byte as a three-digit decimal number, separated by one
// blank ("027 069" for ESC E). An empty code gives an empty text.
std::string CodeToVisualCode(std::string_view code);

// Reads groups of three characters at every fourth position, whatever stands between them. A
// group that is not a number gives the byte 0; a number keeps its low 8 bits ("300" is 44); a
// trailing group shorter than three characters is ignored.
std::string VisualCodeToCode(std::string_view visual);

}  // namespace sg
