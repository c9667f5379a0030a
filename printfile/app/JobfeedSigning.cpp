// Jobfeed's signing module: signing's readers of PDF files over libqpdf (pdfsign's
// PdfSignatures.cpp, linked in and kept to the module), for the program's PdfSignatureModule.cpp.
#include "printfile/app/TPdfSignatureFunctions.h"

extern "C" __attribute__((visibility("default"))) const sg::TPdfSignatureFunctions* SgPdfSignatureFunctions() {
    static const sg::TPdfSignatureFunctions functions{&sg::InspectPdf, &sg::SignPdfBytes, &sg::PdfWithAnnotationsDrawn};
    return &functions;
}
