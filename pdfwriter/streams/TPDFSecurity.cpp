/*
 * Derives the standard security handler's values from the passwords, permissions and file
 * identifier. The constructor first computes the owner value from the owner password, or the user
 * password when that is empty. It then hashes the padded user password, owner value, permissions
 * and file id into the document key; 128-bit keys add 50 MD5 rounds and 19 further RC4 passes.
 * UserValue and ObjectCipher build on that key, and EncryptString gives each string a fresh RC4
 * state derived from the key and the object number.
 */
#include "pdfwriter/streams/TPDFSecurity.h"

#include <algorithm>
#include <cstring>

namespace sg {

namespace {

constexpr std::uint8_t kPadding[32] = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                                       0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                                       0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

// Bit value added for each option index, in the order InSet tests them.
constexpr int kOptionBits[8] = {4, 8, 16, 32, 2048, 256, 512, 1024};  // in option order

// 40-bit keys use 5 bytes and 128-bit keys use 16.
std::size_t KeyBytes(TPDFKeyLength keyLength) { return keyLength == TPDFKeyLength::kl128 ? 16 : 5; }

void Rehash50(TMD5Digest& digest) {
    for (int i = 0; i < 50; ++i) digest = xCalcMD5(digest.data(), digest.size());
}

// RC4 over the data in place, once for each i from `first` to 19, under the key XORed with i.
void XorPasses(std::uint8_t* data, std::size_t length, const std::uint8_t* key, std::size_t keyLength, int first) {
    for (int i = first; i <= 19; ++i) {
        std::uint8_t round[16];
        for (std::size_t k = 0; k < keyLength; ++k) round[k] = static_cast<std::uint8_t>(key[k] ^ i);
        TRC4State state;
        RC4Init(state, round, keyLength);
        RC4Crypt(state, data, data, length);
    }
}

}  // namespace

std::int32_t TPDFSecurity::Permissions(TPDFCtiptoOptions options, TPDFKeyLength keyLength) {
    const bool wide = keyLength == TPDFKeyLength::kl128;
    // For example, a 40-bit key with options 0 and 5 gives -64 + 4 = -60, because option 5's value
    // of 256 is skipped. A 128-bit key with option 4 gives -3904 + 2048 = -1856.
    std::int32_t p = wide ? -3904 : -64;
    for (int option = 0; option < 8; ++option) {
        if (!InSet(options, option)) continue;
        if (!wide && kOptionBits[option] >= 256) continue;
        p += kOptionBits[option];
    }
    return p;
}

TPDFSecurity::TValue TPDFSecurity::PadPassword(std::string_view password) {
    TValue padded;
    // Passwords longer than 32 bytes are cut to 32. An empty password yields the padding alone.
    const std::size_t n = std::min<std::size_t>(password.size(), 32);
    std::memcpy(padded.data(), password.data(), n);
    std::memcpy(padded.data() + n, kPadding, 32 - n);
    return padded;
}

TPDFSecurity::TPDFSecurity(TPDFKeyLength keyLength, std::string_view userPassword, std::string_view ownerPassword,
                           std::int32_t permissions, const TMD5Digest& fileId)
    : keyLength_(keyLength), permissions_(permissions), fileId_(fileId) {
    const bool wide = keyLength == TPDFKeyLength::kl128;
    const std::size_t keyBytes = KeyBytes(keyLength);
    const TValue user = PadPassword(userPassword);

    // Owner value.
    const TValue ownerPadded = PadPassword(ownerPassword.empty() ? userPassword : ownerPassword);
    TMD5Digest ownerKey = xCalcMD5(ownerPadded.data(), ownerPadded.size());
    if (wide) Rehash50(ownerKey);
    owner_ = user;
    TRC4State state;
    RC4Init(state, ownerKey.data(), keyBytes);
    RC4Crypt(state, owner_.data(), owner_.data(), owner_.size());
    // For 128-bit keys, the owner value gets passes 1 to 19 under the owner key XORed with the
    // pass number.
    if (wide) XorPasses(owner_.data(), owner_.size(), ownerKey.data(), keyBytes, 1);

    // Document key.
    TMD5Context context;
    MD5Init(context);
    MD5Update(context, user.data(), user.size());
    MD5Update(context, owner_.data(), owner_.size());
    // Permissions enter the hash as four little-endian bytes of their two's-complement value.
    const auto p = static_cast<std::uint32_t>(permissions);
    const std::uint8_t pBytes[4] = {static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 8),
                                    static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 24)};
    MD5Update(context, pBytes, 4);
    MD5Update(context, fileId_.data(), fileId_.size());
    TMD5Digest digest;
    MD5Final(context, digest);
    if (wide) Rehash50(digest);
    // Only the first keyBytes bytes of key_ are set, and Key and the ciphers read only those.
    std::memcpy(key_.data(), digest.data(), keyBytes);
}

std::string_view TPDFSecurity::Key() const {
    return {reinterpret_cast<const char*>(key_.data()), KeyBytes(keyLength_)};
}

TPDFSecurity::TValue TPDFSecurity::UserValue(const std::function<std::uint32_t()>& random) const {
    const std::size_t keyBytes = KeyBytes(keyLength_);
    TValue u;
    // A 40-bit user value is the padding encrypted once with the document key.
    if (keyLength_ == TPDFKeyLength::kl40) {
        std::memcpy(u.data(), kPadding, 32);
        TRC4State state;
        RC4Init(state, key_.data(), keyBytes);
        RC4Crypt(state, u.data(), u.data(), u.size());
        return u;
    }
    TMD5Context context;
    MD5Init(context);
    MD5Update(context, kPadding, 32);
    MD5Update(context, fileId_.data(), fileId_.size());
    TMD5Digest digest;
    MD5Final(context, digest);
    // Starting at 0 gives 20 passes over the 16-byte digest: 0 to 19.
    XorPasses(digest.data(), digest.size(), key_.data(), keyBytes, 0);
    std::memcpy(u.data(), digest.data(), 16);
    // The last 16 bytes come from the caller's random source, each in 32..231.
    for (std::size_t i = 16; i < 32; ++i) u[i] = static_cast<std::uint8_t>(32 + random() % 200);
    return u;
}

TRC4State TPDFSecurity::ObjectCipher(int objectNumber) const {
    const std::size_t keyBytes = KeyBytes(keyLength_);
    // 21 bytes hold the longest key (16) plus 5 bytes of object data.
    std::uint8_t material[21];
    std::memcpy(material, key_.data(), keyBytes);
    const auto n = static_cast<std::uint32_t>(objectNumber);
    material[keyBytes] = static_cast<std::uint8_t>(n);
    material[keyBytes + 1] = static_cast<std::uint8_t>(n >> 8);
    material[keyBytes + 2] = static_cast<std::uint8_t>(n >> 16);
    // The object number contributes its low three bytes, followed by two zero bytes.
    material[keyBytes + 3] = 0;
    material[keyBytes + 4] = 0;
    const TMD5Digest digest = xCalcMD5(material, keyBytes + 5);
    TRC4State state;
    // The per-object key is 10 bytes for 40-bit keys and 16 for 128-bit keys.
    RC4Init(state, digest.data(), std::min<std::size_t>(keyBytes + 5, 16));
    return state;
}

void TPDFSecurity::EncryptString(int objectNumber, std::string& bytes) const {
    // Every call starts a new key stream, so strings of the same object do not continue each
    // other's stream.
    TRC4State state = ObjectCipher(objectNumber);
    auto* data = reinterpret_cast<std::uint8_t*>(bytes.data());
    RC4Crypt(state, data, data, bytes.size());
}

}  // namespace sg
