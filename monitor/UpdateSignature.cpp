/*
 * Checks detached signatures of update files with OpenSSL. The public key is either the built-in
 * PEM text or a small key file. The signature file is read whole under a size cap, and the update
 * file is streamed through a SHA-256 verify context. Files are opened without following a final
 * symlink, and reads retry on EINTR.
 */
#include "monitor/UpdateSignature.h"

#include "base/TFreeWith.h"
#include "base/UniqueFd.h"
#include "base/files/FileErrors.h"
#include "base/files/InputFile.h"

#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace sg {
namespace {

// These caps keep a huge file from being read into memory.
constexpr std::size_t kMaxSignature = 64 * 1024;
constexpr std::size_t kMaxKeyFile = 64 * 1024;

// A refused signature leaves OpenSSL's reasons queued; they must not show up in a later report.
struct TErrorQueueClear {
    ~TErrorQueueClear() { ERR_clear_error(); }
};

// O_NOFOLLOW makes the open fail when the last component of the name is a symlink.
detail::UniqueFd OpenForReading(const std::string& file) { return OpenInputFileOrFail(file, O_NOFOLLOW); }

// The whole (small) file; IoError when it is larger than limit.
std::string ReadSmallFile(const std::string& file, std::size_t limit) {
    detail::UniqueFd fd = OpenForReading(file);
    std::string data;
    char buffer[8192];
    while (true) {
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw detail::FileError("Soubor [%s] nelze přečíst", file, errno);
        if (n == 0) return data;
        data.append(buffer, static_cast<std::size_t>(n));
        // The limit is checked after each append, so at most limit plus one buffer is held before
        // the error.
        if (data.size() > limit) throw detail::FileError("Soubor [%s] je příliš velký", file);
    }
}

}  // namespace

// A function-local static, built once on first call and kept for the program's life.
const std::string& BuiltInUpdateKey() {
    // The public half of the maker's release key (EC P-256).
    static const std::string key =
        "-----BEGIN PUBLIC KEY-----\n"
        "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEMywvR7hP+Y5l/f9loDNLsZ3G5B5q\n"
        "N3L2iHfRzz+Ff7Al6ErHlZ94IMiBhsI8KKZqV+HIlGOjUfon9nAztwPPJg==\n"
        "-----END PUBLIC KEY-----\n";
    return key;
}

std::string UpdatePublicKey(const std::string& keyFile) {
    if (keyFile.empty()) return BuiltInUpdateKey();
    return ReadSmallFile(keyFile, kMaxKeyFile);
}

bool VerifyUpdateSignature(const std::string& file, const std::string& signatureFile, const std::string& publicKeyPem) {
    // Declared first, so its destructor runs last, after the key, BIO and context are freed, on
    // returns and throws alike.
    const TErrorQueueClear clearErrors;
    // The BIO reads publicKeyPem's buffer in place; the string outlives it within this call.
    std::unique_ptr<BIO, TFreeWith<BIO_free>> bio(
        BIO_new_mem_buf(publicKeyPem.data(), static_cast<int>(publicKeyPem.size())));
    std::unique_ptr<EVP_PKEY, TFreeWith<EVP_PKEY_free>> key(
        bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    // The key is checked before the signature file is read, so a bad key raises even when the
    // signature is missing.
    if (!key) throw SpoolgateError(Utf8ToAnsi("Klíč pro ověření aktualizace není veřejný klíč ve formátu PEM."));
    const std::string signature = ReadSmallFile(signatureFile, kMaxSignature);
    // An empty signature file is a failed check, not an error.
    if (signature.empty()) return false;

    std::unique_ptr<EVP_MD_CTX, TFreeWith<EVP_MD_CTX_free>> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1) {
        return false;  // a key type that cannot sign SHA-256 digests verifies nothing
    }
    detail::UniqueFd fd = OpenForReading(file);
    char buffer[64 * 1024];
    while (true) {
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw detail::FileError("Soubor [%s] nelze přečíst", file, errno);
        if (n == 0) break;
        if (EVP_DigestVerifyUpdate(context.get(), buffer, static_cast<std::size_t>(n)) != 1) return false;
    }
    // Only 1 means a match; 0 or a negative result, as for a malformed signature, gives false.
    return EVP_DigestVerifyFinal(context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                                 signature.size()) == 1;
}

}  // namespace sg
