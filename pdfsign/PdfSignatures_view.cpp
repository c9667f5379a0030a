/*
 * Reads the PDF from memory with qpdf, using the password when one is given, then draws the
 * visible annotations into the page content and writes an unencrypted copy back to memory. A qpdf
 * password error becomes an Encrypted SigningError, and every other failure becomes NotPdf.
 */
#include "pdfsign/PdfSignatures.h"

#include "base/text/Ansi.h"
#include "pdfsign/SigningError.h"

#include <qpdf/Constants.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace sg {

std::string PdfWithAnnotationsDrawn(std::string_view bytes, const std::string& password) {
    using TKind = SigningError::TKind;
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        // An empty password goes to qpdf as null, so the file is opened without one.
        pdf.processMemoryFile("PDF", bytes.data(), bytes.size(), password.empty() ? nullptr : password.c_str());
        // What a reader shows: annotations that are neither invisible, hidden nor kept from view.
        QPDFPageDocumentHelper(pdf).flattenAnnotations(0, an_invisible | an_hidden | an_no_view);
        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        // Left at its default, the writer would keep the input's encryption; false writes the copy
        // in the clear.
        writer.setPreserveEncryption(false);
        writer.write();
        // The buffer belongs to the writer, so its bytes are copied into the returned string.
        const auto buffer = writer.getBufferSharedPointer();
        return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
    } catch (const QPDFExc& e) {
        if (e.getErrorCode() == qpdf_e_password)
            throw SigningError(TKind::Encrypted, Utf8ToAnsi("Nesprávné heslo PDF souboru."));
        throw SigningError(TKind::NotPdf, Utf8ToAnsi("Soubor není čitelný PDF dokument: ") + e.getMessageDetail());
    } catch (const std::exception& e) {
        throw SigningError(TKind::NotPdf, Utf8ToAnsi("Soubor není čitelný PDF dokument: ") + e.what());
    }
}

}  // namespace sg
