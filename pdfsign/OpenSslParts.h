#pragma once

// OpenSSL helpers shared by the signing code; private to this folder.

#include "base/TFreeWith.h"

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/ts.h>
#include <openssl/x509.h>

#include <memory>
#include <string>
#include <string_view>

namespace sg {

using X509Ptr = std::unique_ptr<X509, TFreeWith<X509_free>>;
using PKeyPtr = std::unique_ptr<EVP_PKEY, TFreeWith<EVP_PKEY_free>>;
using BioPtr = std::unique_ptr<BIO, TFreeWith<BIO_free>>;
using CmsPtr = std::unique_ptr<CMS_ContentInfo, TFreeWith<CMS_ContentInfo_free>>;
using Pkcs12Ptr = std::unique_ptr<PKCS12, TFreeWith<PKCS12_free>>;
using TsReqPtr = std::unique_ptr<TS_REQ, TFreeWith<TS_REQ_free>>;
using TsRespPtr = std::unique_ptr<TS_RESP, TFreeWith<TS_RESP_free>>;
using TsVerifyPtr = std::unique_ptr<TS_VERIFY_CTX, TFreeWith<TS_VERIFY_CTX_free>>;

// The queued OpenSSL errors as one line (and the queue cleared).
std::string OpenSslErrorText();

// A DER certificate; FormatError when it does not decode.
X509Ptr DecodeCertificate(std::string_view der);
std::string EncodeCertificate(X509* cert);
// The subject's common name in UTF-8, "" when it has none.
std::string SubjectCommonName(X509* cert);
// A name as one UTF-8 line ("CN=..., O=...").
std::string NameText(const X509_NAME* name);
// The serial number's bytes, big-endian, without a sign byte.
std::string SerialNumberBytes(X509* cert);

std::string Sha256(std::string_view data);

}  // namespace sg
