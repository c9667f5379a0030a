#pragma once

#include <string>
#include <string_view>

namespace sg {

// Windows-1250 text as UTF-8; empty in, empty out.
std::string MultiByteToUTF8(std::string_view text);

// True when the name names a folder as well: it holds "/", or the "\" or ":" of a DOS or Windows
// path ("C:\OUT\A.PDF").
bool IncludePath(std::string_view fileName);

}  // namespace sg
