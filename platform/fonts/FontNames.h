#pragma once

#include <string>
#include <string_view>

namespace sg {

// Face names compare as Windows compares them: without regard to case (ASCII letters; the few
// non-ASCII face names compare byte for byte).
bool SameFontName(std::string_view a, std::string_view b);
// A key for maps of face names: ASCII lower case, blanks at both ends trimmed.
std::string FontNameKey(std::string_view name);
// Orders face names without regard to case, then byte for byte.
bool FontNameLess(std::string_view a, std::string_view b);

}  // namespace sg
