#pragma once

#include "pdfsign/TCertificateStore.h"

#include <ctime>
#include <functional>
#include <string>
#include <string_view>

namespace sg {

// Asks for a time-stamp token (DER) over a signature value.
using TTimestampSource = std::function<std::string(std::string_view signatureValue)>;

// A detached CMS SignedData over data: SHA-256, the signer's certificate and its issuers, the
// signed attributes content type, message digest and signing time. With a time-stamp source the
// token over the signature value goes into the unsigned attribute signatureTimeStampToken.
// Raises SigningError: Certificate when the certificate is not valid at `now` or may not sign,
// Signature when OpenSSL fails; the time-stamp source's own errors pass through.
std::string MakeCmsSignature(const TSigningIdentity& identity, std::string_view data, std::time_t now,
                             const TTimestampSource& timestamp);

}  // namespace sg
