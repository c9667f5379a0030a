#pragma once

#include "base/text/Ansi.h"

#include <string>

namespace sg::test {

// A test's UTF-8 literal in the programs' 8-bit text (Windows-1250), as the code under test takes it.
inline std::string U(const char* utf8) { return Utf8ToAnsi(utf8); }

}  // namespace sg::test
