/*
 * Converts the window's UTF-8 source texts into its ANSI encoding.
 */
#include "setup/app/SetupTexts.h"

#include "base/text/Ansi.h"

namespace sg {

std::string U(const char* utf8) { return Utf8ToAnsi(utf8); }

}  // namespace sg
