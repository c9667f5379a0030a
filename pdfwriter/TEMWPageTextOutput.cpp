/*
 * Builds a font registry for the page's document, then the page text drawing through it.
 */
#include "pdfwriter/TEMWPageTextOutput.h"

#include "pdfwriter/TPDFDocument.h"
#include "pdfwriter/TPDFPage.h"

namespace sg {

TEMWPageTextOutput::TEMWPageTextOutput(TPDFPage& page, IFontService& service)
    : fonts_(page.Document(), service), text_(page, fonts_) {}

}  // namespace sg
