/*
 * Gets an RFC 3161 time stamp for data over HTTP using libcurl and OpenSSL. Timestamp hashes the
 * data and draws a random nonce, MakeRequest encodes the DER request, PostRequest sends it and
 * collects the reply, and TokenFromReply checks the reply against that same request. Nothing is
 * kept between calls except the URL and the time-out, so one client can stamp several values in
 * turn. Every failure is raised as a SigningError of kind Timestamp, with a Czech reason converted
 * to Windows-1250.
 */
#include "pdfsign/TGFileTSPClient.h"

#include "base/process/TCurlLibrary.h"
#include "base/text/Ansi.h"
#include "pdfsign/OpenSslParts.h"
#include "pdfsign/SigningError.h"

#include <openssl/rand.h>

#include <memory>

namespace sg {

namespace {

[[noreturn]] void Fail(const std::string& utf8Reason) {
    throw SigningError(SigningError::TKind::Timestamp, Utf8ToAnsi(utf8Reason));
}

// The libcurl write callback appends each chunk to the std::string passed as write data. Once the
// reply passes 1 MiB it returns 0, fewer bytes than it was given, so curl aborts the transfer with
// a write error.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* out) {
    auto* reply = static_cast<std::string*>(out);
    if (reply->size() > 1024 * 1024) return 0;  // no time-stamp reply is that long
    reply->append(data, size * count);
    return size * count;
}

struct TCurlDelete {
    void operator()(CURL* curl) const { Curl().easy_cleanup(curl); }
    void operator()(curl_slist* list) const { Curl().slist_free_all(list); }
};

}  // namespace

TGFileTSPClient::TGFileTSPClient(std::string url, long timeoutMs) : url_(std::move(url)), timeoutMs_(timeoutMs) {}

// Hashes nothing itself: sha256 must already be the 32-byte digest. The nonce bytes are read as an
// unsigned big-endian number.
std::string TGFileTSPClient::MakeRequest(std::string_view sha256, std::string_view nonce) {
    TsReqPtr request(TS_REQ_new());
    std::unique_ptr<TS_MSG_IMPRINT, TFreeWith<TS_MSG_IMPRINT_free>> imprint(TS_MSG_IMPRINT_new());
    std::unique_ptr<X509_ALGOR, TFreeWith<X509_ALGOR_free>> algorithm(X509_ALGOR_new());
    X509_ALGOR_set0(algorithm.get(), OBJ_nid2obj(NID_sha256), V_ASN1_NULL, nullptr);
    TS_MSG_IMPRINT_set_algo(imprint.get(), algorithm.get());
    TS_MSG_IMPRINT_set_msg(imprint.get(), reinterpret_cast<unsigned char*>(const_cast<char*>(sha256.data())),
                           static_cast<int>(sha256.size()));
    TS_REQ_set_version(request.get(), 1);
    TS_REQ_set_msg_imprint(request.get(), imprint.get());
    // Asks the server to put its signing certificate into the token.
    TS_REQ_set_cert_req(request.get(), 1);
    std::unique_ptr<ASN1_INTEGER, TFreeWith<ASN1_INTEGER_free>> n(ASN1_INTEGER_new());
    BIGNUM* bn =
        BN_bin2bn(reinterpret_cast<const unsigned char*>(nonce.data()), static_cast<int>(nonce.size()), nullptr);
    BN_to_ASN1_INTEGER(bn, n.get());
    BN_free(bn);
    TS_REQ_set_nonce(request.get(), n.get());
    unsigned char* der = nullptr;
    const int length = i2d_TS_REQ(request.get(), &der);
    if (length <= 0) Fail("Žádost o časovou značku nelze sestavit.");
    std::string out(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length));
    OPENSSL_free(der);
    return out;
}

std::string TGFileTSPClient::TokenFromReply(std::string_view reply, std::string_view request) {
    const auto* p = reinterpret_cast<const unsigned char*>(reply.data());
    TsRespPtr response(d2i_TS_RESP(nullptr, &p, static_cast<long>(reply.size())));
    // The whole reply must be one TS_RESP; trailing bytes after it are refused as well.
    if (!response || p != reinterpret_cast<const unsigned char*>(reply.data()) + reply.size()) {
        OpenSslErrorText();
        Fail("Server neodpověděl časovou značkou.");
    }
    const long status = ASN1_INTEGER_get(TS_STATUS_INFO_get0_status(TS_RESP_get_status_info(response.get())));
    // Only PKIStatus granted (0) and grantedWithMods (1) carry a token.
    if (status != TS_STATUS_GRANTED && status != TS_STATUS_GRANTED_WITH_MODS) {
        Fail("Server časovou značku odmítl (stav " + std::to_string(status) + ").");
    }
    // The request is decoded again so OpenSSL can compare the reply's imprint and nonce with
    // exactly the bytes that were sent.
    const auto* q = reinterpret_cast<const unsigned char*>(request.data());
    TsReqPtr req(d2i_TS_REQ(nullptr, &q, static_cast<long>(request.size())));
    // The version, the imprint and the nonce of the token must be those of our request; the
    // token's own signature is checked by whoever validates the PDF against their trust list.
    TS_VERIFY_CTX* context = TS_REQ_to_TS_VERIFY_CTX(req.get(), nullptr);
    TsVerifyPtr owned(context);
    TS_VERIFY_CTX_set_flags(context, TS_VFY_VERSION | TS_VFY_IMPRINT | TS_VFY_NONCE);
    if (TS_RESP_verify_response(context, response.get()) != 1) {
        OpenSslErrorText();
        Fail("Časová značka serveru nepatří k podpisu (jiný otisk).");
    }
    PKCS7* token = TS_RESP_get_token(response.get());
    unsigned char* der = nullptr;
    const int length = i2d_PKCS7(token, &der);
    if (length <= 0) Fail("Server neodpověděl časovou značkou.");
    std::string out(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length));
    OPENSSL_free(der);
    return out;
}

std::string TGFileTSPClient::PostRequest(const std::string& request) const {
    std::unique_ptr<CURL, TCurlDelete> curl(Curl().easy_init());
    if (!curl) Fail("Nelze spustit HTTP klienta.");
    std::string reply;
    curl_slist* headers = Curl().slist_append(nullptr, "Content-Type: application/timestamp-query");
    std::unique_ptr<curl_slist, TCurlDelete> ownedHeaders(headers);
    CURL* c = curl.get();
    Curl().easy_setopt(c, CURLOPT_URL, url_.c_str());
    Curl().easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(c, CURLOPT_POST, 1L);
    // POSTFIELDS does not copy the data, so request must stay alive until easy_perform returns,
    // which it does as a caller-owned parameter.
    Curl().easy_setopt(c, CURLOPT_POSTFIELDS, request.data());
    Curl().easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.size()));
    Curl().easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    Curl().easy_setopt(c, CURLOPT_TIMEOUT_MS, timeoutMs_);
    // Keeps libcurl from using signals for its time-out, which matters when it runs off the main
    // thread.
    Curl().easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    Curl().easy_setopt(c, CURLOPT_WRITEFUNCTION, Collect);
    Curl().easy_setopt(c, CURLOPT_WRITEDATA, &reply);
    const CURLcode result = Curl().easy_perform(c);
    if (result != CURLE_OK) Fail(std::string("Server neodpověděl: ") + Curl().easy_strerror(result) + ".");
    long code = 0;
    Curl().easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
    // Any status other than 200, including another 2xx, is an error.
    if (code != 200) Fail("Server odpověděl chybou HTTP " + std::to_string(code) + ".");
    return reply;
}

std::string TGFileTSPClient::Timestamp(std::string_view data) const {
    unsigned char nonce[8];
    RAND_bytes(nonce, sizeof nonce);
    // Clears the top bit, so the 8-byte nonce is always below 2^63 and is never read as a negative
    // number.
    nonce[0] &= 0x7f;
    const std::string request =
        MakeRequest(Sha256(data), std::string_view(reinterpret_cast<const char*>(nonce), sizeof nonce));
    // The same request bytes go to the server and to the check, so the nonce and imprint compared
    // are those actually sent.
    return TokenFromReply(PostRequest(request), request);
}

}  // namespace sg
