/*
 * Produces the detached CMS signature used by the PDF signing. MakeCmsSignature decodes the
 * certificate and private key, and CheckUsable refuses a certificate that is outside its validity
 * at `now` or whose key usage excludes signing. OpenSSL then builds the SignedData in partial
 * mode, so the signing-time attribute can be added before CMS_final computes the digest and the
 * signature. A given time-stamp source receives the finished signature value, its token is
 * attached as an unsigned attribute, and the result is encoded as DER.
 */
#include "pdfsign/CmsSignature.h"

#include "base/text/Ansi.h"
#include "pdfsign/OpenSslParts.h"
#include "pdfsign/SigningError.h"

#include <openssl/x509v3.h>

namespace sg {

namespace {

// Converts the UTF-8 message to the ANSI text the error carries, then throws; it never returns.
[[noreturn]] void Fail(SigningError::TKind kind, const std::string& utf8) {
    throw SigningError(kind, Utf8ToAnsi(utf8));
}

// Formats the UTC day without leading zeros: day 5 of month 3 gives "5.3." followed by the
// four-digit year.
std::string DayText(std::time_t t) {
    struct tm tm {};
    gmtime_r(&t, &tm);
    char text[32];
    std::snprintf(text, sizeof text, "%d.%d.%d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
    return text;
}

void CheckUsable(const TSigningIdentity& identity, X509* cert, std::time_t now) {
    const TCertificateInfo& info = identity.Info;
    // X509_cmp_time is positive when the certificate's time lies after `now` and negative when it
    // lies before. Either a start after `now` or an end before `now` is refused. The message shows
    // the dates from identity.Info, not the ones read from the DER.
    if (X509_cmp_time(X509_get0_notBefore(cert), &now) > 0 || X509_cmp_time(X509_get0_notAfter(cert), &now) < 0) {
        throw SigningError(SigningError::TKind::Certificate,
                           Utf8ToAnsi("Certifikát [") + info.CommonName +
                               Utf8ToAnsi("] není platný: platí od " + DayText(info.NotBefore) + " do " +
                                          DayText(info.NotAfter) + "."));
    }
    // Only a certificate that carries the key usage extension is limited. It must then allow
    // digitalSignature or nonRepudiation; without the extension any use passes.
    if ((X509_get_extension_flags(cert) & EXFLAG_KUSAGE) != 0 &&
        (X509_get_key_usage(cert) & (KU_DIGITAL_SIGNATURE | KU_NON_REPUDIATION)) == 0) {
        throw SigningError(SigningError::TKind::Certificate, Utf8ToAnsi("Certifikát [") + info.CommonName +
                                                                 Utf8ToAnsi("] není určen k elektronickému podpisu."));
    }
}

}  // namespace

std::string MakeCmsSignature(const TSigningIdentity& identity, std::string_view data, std::time_t now,
                             const TTimestampSource& timestamp) {
    X509Ptr cert = DecodeCertificate(identity.CertificateDer);
    const auto* k = reinterpret_cast<const unsigned char*>(identity.PrivateKeyDer.data());
    // d2i_AutoPrivateKey finds the key type itself. A key that does not decode is reported before
    // the certificate's validity is checked.
    PKeyPtr key(d2i_AutoPrivateKey(nullptr, &k, static_cast<long>(identity.PrivateKeyDer.size())));
    if (!key) Fail(SigningError::TKind::Certificate, "Soukromý klíč certifikátu nelze načíst.");
    CheckUsable(identity, cert.get(), now);

    // DETACHED leaves the content out of the result and BINARY keeps the bytes untranslated.
    // PARTIAL defers signing, so the signer and attributes can be added before CMS_final.
    // NOSMIMECAP leaves out the S/MIME capabilities attribute.
    const unsigned flags = CMS_DETACHED | CMS_BINARY | CMS_PARTIAL | CMS_NOSMIMECAP;
    CmsPtr cms(CMS_sign(nullptr, nullptr, nullptr, nullptr, flags));
    if (!cms) Fail(SigningError::TKind::Signature, "CMS: " + OpenSslErrorText());
    CMS_SignerInfo* signer = CMS_add1_signer(cms.get(), cert.get(), key.get(), EVP_sha256(), flags);
    if (signer == nullptr) Fail(SigningError::TKind::Signature, "CMS: " + OpenSslErrorText());
    // The signing time of the signature (the one its dictionary shows), not the clock's at the
    // moment the CMS is made.
    ASN1_TIME* signingTime = X509_time_adj_ex(nullptr, 0, 0, &now);
    const bool timed = signingTime != nullptr && CMS_signed_add1_attr_by_NID(signer, NID_pkcs9_signingTime,
                                                                             signingTime->type, signingTime, -1) == 1;
    ASN1_TIME_free(signingTime);
    if (!timed) Fail(SigningError::TKind::Signature, "CMS: " + OpenSslErrorText());
    // Each issuer certificate is decoded and added with add1, so the CMS keeps its own reference
    // and the local one can be freed at the end of each iteration. A chain entry that does not
    // decode raises FormatError from DecodeCertificate.
    for (const auto& der : identity.ChainDer) {
        X509Ptr issuer = DecodeCertificate(der);
        CMS_add1_cert(cms.get(), issuer.get());
    }
    // The memory BIO reads `data` in place and must not outlive it; CMS_final hashes it here,
    // before the function returns.
    BioPtr content(BIO_new_mem_buf(data.data(), static_cast<int>(data.size())));
    if (CMS_final(cms.get(), content.get(), nullptr, flags) != 1) {
        Fail(SigningError::TKind::Signature, "CMS: " + OpenSslErrorText());
    }
    // The token is requested only after CMS_final, because it covers the signature value that
    // exists only then. As an unsigned attribute it does not change what was signed.
    if (timestamp) {
        const ASN1_OCTET_STRING* value = CMS_SignerInfo_get0_signature(signer);
        const std::string token =
            timestamp(std::string_view(reinterpret_cast<const char*>(ASN1_STRING_get0_data(value)),
                                       static_cast<std::size_t>(ASN1_STRING_length(value))));
        if (CMS_unsigned_add1_attr_by_NID(signer, NID_id_smime_aa_timeStampToken, V_ASN1_SEQUENCE, token.data(),
                                          static_cast<int>(token.size())) != 1) {
            Fail(SigningError::TKind::Signature, "CMS: " + OpenSslErrorText());
        }
    }
    unsigned char* der = nullptr;
    // i2d allocates the DER buffer itself; it is copied into the string and then released with
    // OPENSSL_free.
    const int length = i2d_CMS_ContentInfo(cms.get(), &der);
    if (length <= 0) Fail(SigningError::TKind::Signature, "CMS: " + OpenSslErrorText());
    std::string out(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length));
    OPENSSL_free(der);
    return out;
}

}  // namespace sg
