#pragma once

#include <QImage>
#include <QSize>

#include <functional>
#include <optional>
#include <string>

class QPdfDocument;

namespace sg {

// A page of the document as a picture of that size, as a viewer shows it: with its annotations,
// such as the widget of a visible signature, drawn from their appearances.
QImage RenderPdfPage(QPdfDocument& document, int page, QSize pixels);

// Makes the copy of a PDF that the viewer shows, from the file's bytes and its password
// (Windows-1250): with what Qt PDF leaves out drawn into the pages, the widgets of visible
// signatures above all, and readable without the password. Nothing when the file needs no such
// copy or none can be made: the file is then shown as it is.
using TPdfViewCopier = std::function<std::optional<std::string>(const std::string& pdf, const std::string& password)>;
// Installs it and returns the previous one: the programs do, as it reads PDFs with a library
// that the desktop's windows do without.
TPdfViewCopier SetPdfViewCopier(TPdfViewCopier copier);
const TPdfViewCopier& PdfViewCopier();

// A PDF of the document's pages as pictures at the resolution, each on a page of its own size:
// what a printer gets for a document it could not open itself (a protected PDF opened with its
// password).
std::string RenderPdfForPrinting(QPdfDocument& document, int dotsPerInch = 300);

}  // namespace sg
