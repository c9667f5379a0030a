#pragma once

#include "pdfwriter/fonts/FontLookup.h"

#include <string>
#include <vector>

namespace sg {

class IFontService;

// The system's font list as the font look-ups read it, taken from the font service: only faces
// with TrueType outlines are installed there, so every entry is TrueType.

// The faces installed under a face name (one per style), the family spelled as the system
// spells the name; empty when the name is not installed.
std::vector<TEnumeratedFont> EnumerateFace(IFontService& service, const std::string& name);

// Every installed face name once (its regular face, or its first style), in the service's
// sorted order, with the character sets it serves.
std::vector<TEnumeratedFont> EnumerateFamilies(IFontService& service);

}  // namespace sg
