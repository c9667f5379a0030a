/*
 * A URI action. The constructor refuses an empty address, then converts it to UTF-8 and
 * percent-encodes each byte outside 0x21 to 0x7E. Save writes the object dictionary with that
 * address as an encrypted literal under its object number.
 */
#include "pdfwriter/TPDFURLAction.h"

#include "base/Ansi.h"
#include "pdfwriter/TPDFDocument.h"
#include "pdfwriter/TPDFException.h"

namespace sg {

namespace {

std::string PercentEncoded(std::string_view ansi) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : AnsiToUtf8(ansi)) {
        // A space gives %20, byte 0xC3 gives %C3.
        if (c > 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kDigits[c >> 4];
            out += kDigits[c & 15];
        }
    }
    return out;
}

}  // namespace

TPDFURLAction::TPDFURLAction(std::string_view uri) {
    if (uri.empty()) throw TPDFException("URL cannot be empty");
    uri_ = PercentEncoded(uri);
}

void TPDFURLAction::Save(TPDFDocument& document) {
    int number = ObjectNumber();
    document.StartObj(number);
    document.WriteLine("/S /URI /URI " + document.EncryptedLiteral(number, uri_));
    document.CloseDict();
    document.EndObj();
}

}  // namespace sg
