// Jobfeed's InspectPdf, SignPdfBytes and PdfWithAnnotationsDrawn: they open the signing module
// (jobfeed-signing.so, beside the program) the first time a job signs a PDF or the viewer shows a
// signed one, and call its functions, so that the program starts without libqpdf. (The other programs link pdfsign's own, PdfSignatures.cpp.)
#include "base/process/ProgramInfo.h"
#include "base/process/SharedLibrary.h"
#include "printfile/app/TPdfSignatureFunctions.h"

namespace sg {
namespace {

const TPdfSignatureFunctions& Functions() {
    // Opened once, even when threads race for it; a failure is tried again on the next call.
    static const TPdfSignatureFunctions& functions = []() -> const TPdfSignatureFunctions& {
        const std::string file = ProgramFolder() + kJobfeedSigningModule;
        void* module = OpenSharedLibrary(file);
        return *reinterpret_cast<TGetPdfSignatureFunctions>(
            SharedLibrarySymbol(module, file, kPdfSignatureFunctions))();
    }();
    return functions;
}

}  // namespace

TPdfFacts InspectPdf(std::string_view bytes) { return Functions().Inspect(bytes); }

std::string SignPdfBytes(const std::string& original, const TPdfSignatureRequest& request, const TCmsMaker& makeCms) {
    return Functions().Sign(original, request, makeCms);
}

std::string PdfWithAnnotationsDrawn(std::string_view bytes, const std::string& password) {
    return Functions().DrawAnnotations(bytes, password);
}

}  // namespace sg
