/*
 * Passes text through to AnsiToUtf8 for conversion, and tests a name for a folder separator.
 */
#include "engine/delivery/EngineText.h"

#include "base/text/Ansi.h"

namespace sg {

std::string MultiByteToUTF8(std::string_view text) { return AnsiToUtf8(text); }

bool IncludePath(std::string_view fileName) { return fileName.find_first_of("/\\:") != std::string_view::npos; }

}  // namespace sg
