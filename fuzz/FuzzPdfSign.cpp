// The signing of a foreign PDF: the bytes are read as a PDF (a file dropped into an auto-sign
// folder, or one handed to the sign dialog) and, when readable, signed as an incremental update
// with a key made at start. The first byte chooses the signature's kind, pages and place. qpdf's
// refusals are errors the callers report; the signed file must start with the original bytes and
// read back with its pages and a signature more.
#include "base/text/Ansi.h"
#include "pdfsign/CmsSignature.h"
#include "pdfsign/PdfSignatures.h"
#include "pdfsign/SigningError.h"

#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

constexpr std::time_t kSigningTime = 1797206400;  // 14.12.2026

std::string Der(X509* cert) {
    unsigned char* der = nullptr;
    const int length = i2d_X509(cert, &der);
    std::string out(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length));
    OPENSSL_free(der);
    return out;
}

std::string Der(EVP_PKEY* key) {
    unsigned char* der = nullptr;
    const int length = i2d_PrivateKey(key, &der);
    std::string out(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length));
    OPENSSL_free(der);
    return out;
}

// A self-signed signing certificate ("Jan Novák", P-256), valid for years around the signing time.
const sg::TSigningIdentity& Identity() {
    static const sg::TSigningIdentity identity = [] {
        EVP_PKEY* key = EVP_EC_gen("P-256");
        X509* cert = X509_new();
        if (key == nullptr || cert == nullptr) std::abort();
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        std::time_t signingTime = kSigningTime;
        X509_time_adj_ex(X509_getm_notBefore(cert), -3650, 0, &signingTime);
        X509_time_adj_ex(X509_getm_notAfter(cert), 3650, 0, &signingTime);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("Jan Novák"), -1,
                                   -1, 0);
        X509_set_issuer_name(cert, name);
        X509_set_pubkey(cert, key);
        X509V3_CTX context;
        X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
        if (X509_EXTENSION* usage = X509V3_EXT_conf_nid(nullptr, &context, NID_key_usage, "digitalSignature")) {
            X509_add_ext(cert, usage, -1);
            X509_EXTENSION_free(usage);
        }
        if (X509_sign(cert, key, EVP_sha256()) == 0) std::abort();
        sg::TSigningIdentity made;
        made.Info.CommonName = "Jan Nov\xe1k";
        made.CertificateDer = Der(cert);
        made.PrivateKeyDer = Der(key);
        X509_free(cert);
        EVP_PKEY_free(key);
        return made;
    }();
    return identity;
}

// A JPEG 2000 file as far as the signature's background needs it: its signature box and a header
// box with the image header (3 x 2 pixels, three components).
std::string TinyJp2() {
    using namespace std::string_literals;
    const std::string ihdr = "\0\0\0\x16ihdr"s + "\0\0\0\x02\0\0\0\x03\0\x03\x07\x07\0\0"s;
    return "\0\0\0\x0CjP  \r\n\x87\n"s + "\0\0\0\x1Ejp2h"s + ihdr;
}

sg::TPdfSignatureRequest RequestFor(std::uint8_t choice) {
    sg::TPdfSignatureRequest request;
    request.Type = static_cast<sg::TPdfSignatureRequest::TType>(choice % 3);
    request.Pages = static_cast<sg::TPdfSignatureRequest::TPages>((choice / 3) % 4);
    request.PageIndex = choice % 5 - 1;
    if ((choice & 0x10) != 0) request.X = choice % 101, request.Y = (choice * 7) % 101;
    request.Name = "Jan Nov\xe1k";
    request.Reason = (choice & 0x20) != 0 ? "Schv\xe1leno (ov\xec\xf8"
                                            "eno)"
                                          : "";
    request.Location = "Brno";
    request.FontName = (choice & 0x40) != 0 ? "Times-Bold" : "";
    if ((choice & 0x80) != 0) request.BackgroundJpx = TinyJp2();
    request.SigningTime = kSigningTime;
    request.Reserve = 4096;
    return request;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const sg::TPdfSignatureRequest request = RequestFor(data[0]);
    const std::string original(reinterpret_cast<const char*>(data + 1), size - 1);
    sg::TPdfFacts before;
    try {
        before = sg::InspectPdf(original);
    } catch (const sg::SigningError&) {
        return 0;  // not a PDF, damaged or protected: the caller says so
    }
    std::string signedPdf;
    try {
        signedPdf = sg::SignPdfBytes(original, request, [](std::string_view bytes) {
            return sg::MakeCmsSignature(Identity(), bytes, kSigningTime, nullptr);
        });
    } catch (const std::exception&) {
        return 0;  // refused with an error, the file untouched
    }
    // An incremental update: the original bytes stay as they were, and the result reads with its
    // pages and a signature more. (At least one more: once the update gives a file without a form
    // its form, qpdf also counts signature widgets that were on its pages without one.)
    if (signedPdf.compare(0, original.size(), original) != 0) std::abort();
    try {
        const sg::TPdfFacts after = sg::InspectPdf(signedPdf);
        if (after.Pages != before.Pages || after.Signatures < before.Signatures + 1) std::abort();
    } catch (const sg::SigningError& e) {
        // A file that is ambiguous (an object number used twice, say) may read with warnings once
        // an update builds on it: qpdf settles the doubt another way then. Anything worse is ours.
        if (e.what() != sg::Utf8ToAnsi("Soubor PDF je poškozený.")) std::abort();
    }
    return 0;
}
