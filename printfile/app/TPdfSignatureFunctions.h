#pragma once

#include "pdfsign/PdfSignatures.h"

namespace sg {

// What Jobfeed's signing module (jobfeed-signing.so, JobfeedSigning.cpp) gives the program: the
// functions of signing that read PDFs with libqpdf, so that the program itself starts without
// libqpdf and loads it only when a job signs a PDF or shows a signed one. The program's own
// InspectPdf, SignPdfBytes and PdfWithAnnotationsDrawn (PdfSignatureModule.cpp) open the module
// and call these.
struct TPdfSignatureFunctions {
    decltype(&InspectPdf) Inspect = nullptr;
    decltype(&SignPdfBytes) Sign = nullptr;
    decltype(&PdfWithAnnotationsDrawn) DrawAnnotations = nullptr;
};

// The module's one entry point, looked up by this name.
inline constexpr const char* kPdfSignatureFunctions = "SgPdfSignatureFunctions";
using TGetPdfSignatureFunctions = const TPdfSignatureFunctions* (*)();

// The module's file name, in the program's folder.
inline constexpr const char* kJobfeedSigningModule = "jobfeed-signing.so";

}  // namespace sg
