/*
 * Builds and compares the text that names a certificate in a signing setting.
 * GetCertificateIDString decodes the DER and joins three parts: the subject's common name, the
 * subject unique identifier and the serial number, both of the latter rendered as hex pairs by
 * CertificateSerialNumberToString. Each part is followed by byte 3. Comparison ignores only blanks
 * at either end.
 */
#include "pdfsign/CertificateIds.h"

#include "base/text/Ansi.h"
#include "pdfsign/OpenSslParts.h"

#include <openssl/x509.h>

namespace sg {

namespace {

// Only the space character counts as a blank; tabs and line ends are kept.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

}  // namespace

std::string CertificateSerialNumberToString(std::string_view bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Each byte becomes two upper-case digits, high nibble first, with a blank before every pair
    // except the first: bytes 0x0A 0xFF give "0A FF", and no bytes give "".
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

std::string GetCertificateIDString(std::string_view certificateDer) {
    const X509Ptr cert = DecodeCertificate(certificateDer);
    std::string id = Utf8ToAnsi(SubjectCommonName(cert.get()));
    id += '\x03';
    const ASN1_BIT_STRING* subjectUid = nullptr;
    X509_get0_uids(cert.get(), nullptr, &subjectUid);
    // X509_get0_uids leaves the pointer null when the certificate has no subject unique
    // identifier, and the middle part then stays empty between the two separators.
    if (subjectUid != nullptr) {
        id += CertificateSerialNumberToString(std::string_view(
            reinterpret_cast<const char*>(ASN1_STRING_get0_data(subjectUid)), ASN1_STRING_length(subjectUid)));
    }
    id += '\x03';
    id += CertificateSerialNumberToString(SerialNumberBytes(cert.get()));
    id += '\x03';
    return id;
}

bool IsEqualCertificateIdString(std::string_view a, std::string_view b) { return TrimBlanks(a) == TrimBlanks(b); }

}  // namespace sg
