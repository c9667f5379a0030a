#pragma once

#include "pdfsign/TPdfSignatureRequest.h"

#include <functional>
#include <string>
#include <string_view>

namespace sg {

// What the signing code needs to know of a PDF before it signs it.
struct TPdfFacts {
    bool Encrypted = false;
    int Signatures = 0;  // signature fields that hold a signature
    int Pages = 0;
};

// InspectPdf, SignPdfBytes (PdfSignatures.cpp) and PdfWithAnnotationsDrawn
// (PdfSignatures_view.cpp) read the PDF with libqpdf; the rest (PdfSignatures_parts.cpp) needs no
// PDF reader, so that Jobfeed, which starts without libqpdf, can take those three from a module it
// loads when it needs them.

// Reads a PDF (any version, object and cross-reference streams included). Raises SigningError:
// Encrypted for a PDF that needs a password to open, NotPdf for anything that is not a readable,
// undamaged PDF (a damaged cross-reference is not repaired: an update must build on the file as
// it is).
TPdfFacts InspectPdf(std::string_view bytes);

// True when the file is a readable PDF, not encrypted, that holds at least one signature.
bool IsSignedPDF(const std::string& fileName);

// The width and height of a JPEG 2000 picture (a JP2 file or a bare code stream); false when the
// bytes are neither.
bool JpxImageSize(std::string_view bytes, int& width, int& height);

// Makes the CMS signature over the signed bytes of the file (DER).
using TCmsMaker = std::function<std::string(std::string_view signedBytes)>;

// Signs a PDF: answers the original bytes unchanged, followed by an incremental update that adds
// a signature field (with one widget, or one per page), the signature dictionary
// ("adbe.pkcs7.detached") and the cross-reference section in the form of the file's last one.
// Earlier signatures stay valid. A certification signature becomes an approval signature when the
// PDF is signed already (a certification must be the first signature). Raises SigningError.
std::string SignPdfBytes(const std::string& original, const TPdfSignatureRequest& request, const TCmsMaker& makeCms);

// A copy of a PDF for showing on screen: the appearances of its annotations (above all the widget
// of a visible signature, which viewers that draw no form fields leave out) drawn into the page
// content, the annotations gone, and the password (the user's, as the writer encrypts with it,
// UTF-8) taken off. Only for showing and printing what is shown: the copy holds no signature.
// Raises SigningError when the PDF cannot be read or the password does not open it.
std::string PdfWithAnnotationsDrawn(std::string_view bytes, const std::string& password);

}  // namespace sg
