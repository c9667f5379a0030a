#pragma once

#include "pdfsign/TPdfSignatureRequest.h"

#include <optional>
#include <string>

namespace sg {

class IFontService;

// The font that goes into a PDF with a visible signature's text (Windows-1250): the installed face
// that stands for the standard font of that PostScript name ("Helvetica" and "" as Arial, "Times-…"
// as Times New Roman, "Courier-…" as Courier New; bold, and oblique or italic, as the name says),
// cut down to the glyphs of the text. Nothing when the face cannot be found or read: the text then
// keeps the standard font.
std::optional<TPdfSignatureFont> MakeSignatureFont(IFontService& fonts, const std::string& standardName,
                                                   const std::string& text);

}  // namespace sg
