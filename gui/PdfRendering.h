#pragma once

#include <string>

class QPdfDocument;

namespace sg {

// A PDF of the document's pages as pictures at the resolution, each on a page of its own size:
// what a printer gets for a document it could not open itself (a protected PDF opened with its
// password).
std::string RenderPdfForPrinting(QPdfDocument& document, int dotsPerInch = 300);

}  // namespace sg
