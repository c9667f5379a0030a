// The signing of a foreign PDF: the bytes are read as a PDF (a file dropped into an auto-sign
// folder, or one handed to the sign dialog) and, when readable, signed as an incremental update.
// The first byte chooses the signature's kind, pages and place. qpdf's refusals are errors the
// callers report; a signed file must start with the original bytes and read back with its pages
// and a signature more.
//
// Nothing here steers the walk by chance: the key is fixed, and OpenSSL's random bytes
// (the nonce of each ECDSA signature, the file identifier of the update) come from a fixed
// stream that starts again with every input, so that a failing input fails again on its own.
// Random bytes would reach the fuzzer through the comparisons it watches and steer its mutations.
#include "pdfsign/CmsSignature.h"
#include "pdfsign/PdfSignatures.h"
#include "pdfsign/SigningError.h"

// The fixed random source replaces OpenSSL's through the old method table, which OpenSSL 3
// still honours but marks as deprecated.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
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

// A P-256 key made once for this target, never used elsewhere.
constexpr char kKeyPem[] =
    "-----BEGIN PRIVATE KEY-----\n"
    "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQg+Ez6nEhqUgtJB+xk\n"
    "G2xWOeDAcV7+cc4kW/JGAVs+11ihRANCAARY1M+qzjm2YpbJymmSuKgLYt8iRo2l\n"
    "Ev2e8Z9Ma00Klr82EM+5348hfF0SiKGLrI4x3v1sxqQ1Xo9A6H1FLzDO\n"
    "-----END PRIVATE KEY-----\n";

// OpenSSL's random bytes from a fixed stream (splitmix64), started again by Restart.
class TFixedRandom {
public:
    static void Install() {
        static RAND_METHOD method = {nullptr, &Bytes, nullptr, nullptr, &Bytes, &Status};
        if (RAND_set_rand_method(&method) != 1) std::abort();
    }
    static void Restart() { state_ = 20261214; }

private:
    static int Bytes(unsigned char* out, int count) {
        for (int i = 0; i < count; ++i) {
            std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            out[i] = static_cast<unsigned char>(z ^ (z >> 31));
        }
        return 1;
    }
    static int Status() { return 1; }
    static inline std::uint64_t state_ = 20261214;
};

// A self-signed signing certificate ("Jan Novák", the fixed key), valid for years around the
// signing time.
const sg::TSigningIdentity& Identity() {
    static const sg::TSigningIdentity identity = [] {
        BIO* pem = BIO_new_mem_buf(kKeyPem, -1);
        EVP_PKEY* key = PEM_read_bio_PrivateKey(pem, nullptr, nullptr, nullptr);
        BIO_free(pem);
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

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TFixedRandom::Install();
    (void)Identity();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TFixedRandom::Restart();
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
    } catch (const sg::SigningError&) {
        return 0;  // refused with an error in the user's words, the file untouched
    }
    // An incremental update: the original bytes stay as they were, and the result reads with its
    // pages and a signature more. (At least one more: once the update gives a file without a form
    // its form, qpdf also counts signature widgets that were on its pages without one.) A file
    // that qpdf would read otherwise once an update builds on it is refused above.
    if (signedPdf.compare(0, original.size(), original) != 0) std::abort();
    try {
        const sg::TPdfFacts after = sg::InspectPdf(signedPdf);
        if (after.Pages != before.Pages || after.Signatures < before.Signatures + 1) std::abort();
    } catch (const sg::SigningError&) { std::abort(); }
    return 0;
}
