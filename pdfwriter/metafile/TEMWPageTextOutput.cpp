/*
 * Builds the document's font registry before the page text that is given it; the order in which
 * the members are declared guarantees this.
 */
#include "pdfwriter/metafile/TEMWPageTextOutput.h"

#include "pdfwriter/document/TPDFDocument.h"
#include "pdfwriter/document/TPDFPage.h"

namespace sg {

TEMWPageTextOutput::TEMWPageTextOutput(TPDFPage& page, IFontService& service)
    : fonts_(page.Document(), service), text_(page, fonts_) {}

}  // namespace sg
