/*
 * Encrypts and decrypts the stored passwords. EncryptString runs Crypt forwards and Base64-encodes
 * the result; DecryptString trims the stored text, checks it as Base64, decodes it, checks the
 * length against the AES block size and runs Crypt backwards. Crypt derives the key afresh on each
 * call, so no state is kept between calls. Every failure leaves as CipherError, and OpenSslError
 * adds the library's queued error text to the message.
 */
#include "settings/SecretCipher.h"

#include "base/text/Ansi.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <array>
#include <memory>

namespace sg {
namespace {

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// What failed in the user's words (UTF-8 here, Windows-1250 in the error), the library's own
// text after it as the detail.
std::string OpenSslError(const char* utf8What) {
    unsigned long code = ERR_get_error();
    std::string message = Utf8ToAnsi(utf8What);
    if (code != 0) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        message += " (";
        message += buffer;
        message += ")";
    }
    // The queue is emptied so that a later failure does not report an error left over from this
    // one.
    ERR_clear_error();
    return message;
}

CipherError NotBase64() {
    return CipherError(Utf8ToAnsi("uložený text není platný zápis Base64 (byl upraven ručně?)"));
}

std::array<unsigned char, 32> KeyFromPassphrase(std::string_view passphrase) {
    std::array<unsigned char, 32> key{};
    unsigned int length = 0;
    // A length other than 32 would leave part of the key zero, so it counts as a failure too.
    if (EVP_Digest(passphrase.data(), passphrase.size(), key.data(), &length, EVP_sha256(), nullptr) != 1 ||
        length != key.size())
        throw CipherError(OpenSslError("klíč nelze odvodit (SHA-256 selhalo)"));
    return key;
}

std::string Crypt(std::string_view input, std::string_view passphrase, bool encrypt) {
    const std::array<unsigned char, 32> key = KeyFromPassphrase(passphrase);
    // With a fixed key and a zero IV, the same text and passphrase always give the same stored
    // text.
    const std::array<unsigned char, 16> iv{};
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
        throw CipherError(OpenSslError("šifru AES-256 nelze připravit"));
    // The update writes at most the input plus one block less one byte, and the final step writes
    // at most one 16-byte block, so 32 spare bytes cover both. A 5-byte text encrypts to 16 bytes,
    // and a 16-byte text to 32 (a whole pad block).
    std::string out(input.size() + 32, '\0');
    int written = 0, final = 0;
    if (EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &written,
                         reinterpret_cast<const unsigned char*>(input.data()), static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + written, &final) != 1)
        throw CipherError(OpenSslError(encrypt ? "text nelze zašifrovat"
                                               : "uložený text nelze dešifrovat: byl uložen s jiným klíčem, nebo je "
                                                 "poškozený"));
    out.resize(static_cast<size_t>(written + final));
    return out;
}

// Control bytes and space count as blank; bytes from 0x80 up count as text.
bool IsBlank(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) > 0x20) return false;
    return true;
}

}  // namespace

std::string EncryptString(std::string_view plain, std::string_view passphrase) {
    // The empty case skips encryption, so an empty password is stored as an empty value, which
    // DecryptString reads back as empty.
    if (plain.empty()) return {};
    const std::string cipher = Crypt(plain, passphrase, true);
    // Four characters for every three bytes, rounded up, plus one for the terminating NUL that
    // EVP_EncodeBlock writes. For example, 16 bytes give 24 characters.
    std::string out(4 * ((cipher.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(cipher.data()), static_cast<int>(cipher.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string DecryptString(std::string_view stored, std::string_view passphrase) {
    if (IsBlank(stored)) return {};
    size_t b = 0, e = stored.size();
    while (b < e && static_cast<unsigned char>(stored[b]) <= 0x20) ++b;
    while (e > b && static_cast<unsigned char>(stored[e - 1]) <= 0x20) --e;
    const std::string_view text = stored.substr(b, e - b);
    // The stored text is always padded to whole quads. The character check also rejects line
    // breaks and blanks inside the text.
    if (text.size() % 4 != 0) throw NotBase64();
    for (char c : text) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
                  c == '=';
        if (!ok) throw NotBase64();
    }
    std::string raw(text.size() / 4 * 3 + 1, '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(raw.data()),
                            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) throw NotBase64();
    // EVP_DecodeBlock counts the padding as zero bytes.
    size_t length = static_cast<size_t>(n);
    // For example, 16 cipher bytes are stored as 24 characters ending in "==". The decode reports
    // 18 bytes, and 16 remain.
    if (text.ends_with("=="))
        length -= 2;
    else if (text.ends_with("="))
        length -= 1;
    raw.resize(length);
    // CBC with padding always yields a positive multiple of 16, so any other length is refused
    // before decryption.
    if (raw.empty() || raw.size() % 16 != 0)
        throw CipherError(Utf8ToAnsi("uložený text má nesprávnou délku (je poškozený nebo zkrácený)"));
    return Crypt(raw, passphrase, false);
}

}  // namespace sg
