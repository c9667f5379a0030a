/*
 * Small OpenSSL wrappers shared by the signing code: decoding and encoding DER certificates,
 * reading a subject's common name and a whole name as text, taking a serial number's bytes, and
 * hashing with SHA-256. OpenSslErrorText drains the thread's error queue into one line, which
 * callers append to their own failure messages.
 */
#include "pdfsign/OpenSslParts.h"

#include "base/SpoolgateError.h"

#include <openssl/err.h>
#include <openssl/sha.h>

namespace sg {

std::string OpenSslErrorText() {
    std::string text;
    // ERR_get_error hands out the oldest error first and removes it, so the loop empties the queue
    // and joins the texts with "; ". An empty queue gives "".
    while (const unsigned long code = ERR_get_error()) {
        char line[256];
        ERR_error_string_n(code, line, sizeof line);
        if (!text.empty()) text += "; ";
        text += line;
    }
    return text;
}

X509Ptr DecodeCertificate(std::string_view der) {
    const auto* p = reinterpret_cast<const unsigned char*>(der.data());
    // d2i_X509 advances p past what it read; only the returned certificate is used.
    X509Ptr cert(d2i_X509(nullptr, &p, static_cast<long>(der.size())));
    if (!cert) throw FormatError("Certificate does not decode: " + OpenSslErrorText());
    return cert;
}

std::string EncodeCertificate(X509* cert) {
    unsigned char* der = nullptr;
    const int n = i2d_X509(cert, &der);
    // Returns "" when encoding fails, so an empty result is the caller's sign of failure.
    if (n <= 0) return {};
    std::string out(reinterpret_cast<const char*>(der), static_cast<std::size_t>(n));
    OPENSSL_free(der);
    return out;
}

std::string SubjectCommonName(X509* cert) {
    const X509_NAME* name = X509_get_subject_name(cert);
    // Starting the search at -1 finds the first common-name entry; any further ones are ignored.
    const int index = X509_NAME_get_index_by_NID(name, NID_commonName, -1);
    if (index < 0) return {};
    const ASN1_STRING* value = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index));
    unsigned char* utf8 = nullptr;
    const int n = ASN1_STRING_to_UTF8(&utf8, value);
    if (n < 0) return {};
    std::string out(reinterpret_cast<const char*>(utf8), static_cast<std::size_t>(n));
    OPENSSL_free(utf8);
    return out;
}

std::string NameText(const X509_NAME* name) {
    BioPtr bio(BIO_new(BIO_s_mem()));
    // Removing ESC_MSB from the one-line flags lets bytes above 0x7F pass unescaped, so UTF-8
    // names stay readable instead of turning into escapes.
    X509_NAME_print_ex(bio.get(), name, 0, XN_FLAG_ONELINE & ~ASN1_STRFLGS_ESC_MSB);
    char* data = nullptr;
    // The memory BIO's data is not NUL-terminated, so the string is built from the returned
    // length.
    const long n = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(n));
}

std::string SerialNumberBytes(X509* cert) {
    // The ASN1_INTEGER's content bytes are its magnitude; the sign is kept separately and is not
    // part of them.
    const ASN1_INTEGER* serial = X509_get0_serialNumber(cert);
    return std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(serial)),
                       static_cast<std::size_t>(ASN1_STRING_length(serial)));
}

std::string Sha256(std::string_view data) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

}  // namespace sg
