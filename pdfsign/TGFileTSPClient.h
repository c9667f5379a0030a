#pragma once

#include <string>
#include <string_view>

namespace sg {

// RFC 3161 time-stamp client: asks a time-stamp server (HTTP POST of the DER request with the
// content type "application/timestamp-query") for a token over the hash of some data, and takes
// the token only when the reply says "granted" and the token stamps exactly that hash. The hash is
// SHA-256 (kImprintDigest), the request asks for the server's certificate and carries a nonce.
class TGFileTSPClient {
public:
    static constexpr const char* kImprintDigest = "SHA256";

    explicit TGFileTSPClient(std::string url, long timeoutMs = 10000);

    // The DER time-stamp token (a CMS ContentInfo) for data. Raises SigningError (Timestamp) with
    // the reason when the server cannot be reached, answers an HTTP error or not a time-stamp
    // reply, refuses, or stamps something else.
    std::string Timestamp(std::string_view data) const;

    // The bytes exchanged, for a caller's own transport (and for tests): the request for a hash,
    // and the token out of a reply for that request (checked as above).
    static std::string MakeRequest(std::string_view sha256, std::string_view nonce);
    static std::string TokenFromReply(std::string_view reply, std::string_view request);

private:
    std::string PostRequest(const std::string& request) const;

    std::string url_;
    long timeoutMs_;
};

}  // namespace sg
