#pragma once

#include "base/drawing/TFontStyles.h"
#include "pdfwriter/fonts/TPDFFont.h"

#include <string>

namespace sg {

class IFontService;
class TPDFDocument;

// Finds the font for a face name, style and mode in a document's font list, creating it when
// needed. The fonts live in the document's list; the registry holds no state of its own, so any
// number of them may serve one document.
//
// The 8-bit standard names ("Helvetica", "Times", "Courier", "Symbol", "ZapfDingbats") give
// standard fonts; with EmulateStandardFont "Arial", "Times New Roman" and "Courier New" give them
// too. Any other name must be an installed TrueType face (the style relaxed as the system does
// when the face lacks it). A face that is not installed, or cannot be read, gives Helvetica for
// 8-bit text; for Unicode text "Arial", then the first face that serves the system's default
// charset, and when no TrueType face can serve at all, a TPDFException.
class TPDFFontRegistry {
public:
    TPDFFontRegistry(TPDFDocument& document, IFontService& service) : document_(document), service_(service) {}

    TPDFFont& FindFont(const std::string& name, TFontStyles style, TPDFFontMode mode);
    IFontService& Service() const { return service_; }

private:
    TPDFFont* FindListed(const std::string& name, const TFontStyles& style, TPDFFontMode mode) const;
    TPDFFont& Standard(int index);
    // Steps that need the face installed; nullptr when it is not (or cannot serve).
    TPDFFont* FindTrueType(const std::string& name, TFontStyles style, TPDFFontMode mode);
    TPDFFont& Fallback(const std::string& name, TFontStyles style, TPDFFontMode mode);

    TPDFDocument& document_;
    IFontService& service_;
};

}  // namespace sg
