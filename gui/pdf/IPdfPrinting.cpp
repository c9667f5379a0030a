/*
 * Holds one process-wide printing pointer, swapped by SetPdfPrinting, which returns the previous
 * one.
 */
#include "gui/pdf/IPdfPrinting.h"

namespace sg {

namespace {
IPdfPrinting* installed = nullptr;
}  // namespace

IPdfPrinting* PdfPrinting() { return installed; }

IPdfPrinting* SetPdfPrinting(IPdfPrinting* printing) {
    IPdfPrinting* previous = installed;
    installed = printing;
    return previous;
}

}  // namespace sg
