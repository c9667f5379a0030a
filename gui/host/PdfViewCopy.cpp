#include "gui/host/PdfViewCopy.h"

#include "base/text/Ansi.h"
#include "pdfsign/PdfSignatures.h"

#include <exception>

namespace sg {

std::optional<std::string> PdfViewCopy(const std::string& pdf, const std::string& password) {
    if (pdf.find("/Widget") == std::string::npos && pdf.find("/ObjStm") == std::string::npos) return std::nullopt;
    try {
        // Our writer protects a PDF with the password as the user typed it, in UTF-8.
        return PdfWithAnnotationsDrawn(pdf, AnsiToUtf8(password));
    } catch (const std::exception&) {
        return std::nullopt;  // shown as it is; the viewer says what it cannot open
    }
}

}  // namespace sg
