/*
 * Holds a link address, converted to UTF-8 and percent-encoded on construction, and writes it as a
 * URI action object.
 */
#include "pdfwriter/document/TPDFURLAction.h"

#include "base/text/Ansi.h"
#include "base/text/PercentEncoding.h"
#include "pdfwriter/TPDFException.h"
#include "pdfwriter/document/TPDFDocument.h"

namespace sg {

TPDFURLAction::TPDFURLAction(std::string_view uri) {
    if (uri.empty()) throw TPDFException("URL cannot be empty");
    uri_ = PercentEncoded(AnsiToUtf8(uri));
}

void TPDFURLAction::Save(TPDFDocument& document) {
    int number = ObjectNumber();
    document.StartObj(number);
    // The string is encrypted under this object's own number, since PDF encryption keys each
    // object separately.
    document.WriteLine("/S /URI /URI " + document.EncryptedLiteral(number, uri_));
    document.CloseDict();
    document.EndObj();
}

}  // namespace sg
