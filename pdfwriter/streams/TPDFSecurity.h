#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "pdfwriter/PDFTypes.h"
#include "pdfwriter/streams/Md5.h"
#include "pdfwriter/streams/Rc4.h"

namespace sg {

// The standard security handler with RC4: revision 2 (40-bit key) or revision 3 (128-bit key).
// One object holds the values of one file, computed once when the document opens; nothing that
// changes later can make the key and the encryption dictionary disagree.
class TPDFSecurity {
public:
    using TValue = std::array<std::uint8_t, 32>;

    // The permission value: -64 (40-bit) or -3904 (128-bit) plus the bits of the options; a
    // 40-bit key ignores the options that only revision 3 knows.
    static std::int32_t Permissions(TPDFCtiptoOptions options, TPDFKeyLength keyLength);
    // A password as the algorithm takes it: its first 32 bytes, completed with the padding string.
    static TValue PadPassword(std::string_view password);

    // Passwords are bytes as given. An empty owner password stands for the user password, as
    // the published algorithm has it: the owner's rights then need the user password, never an
    // empty one.
    TPDFSecurity(TPDFKeyLength keyLength, std::string_view userPassword, std::string_view ownerPassword,
                 std::int32_t permissions, const TMD5Digest& fileId);

    TPDFKeyLength KeyLength() const { return keyLength_; }
    std::int32_t P() const { return permissions_; }
    const TValue& OwnerValue() const { return owner_; }
    // 5 or 16 bytes.
    std::string_view Key() const;
    // The user value; for 128 bits its last 16 bytes come from the random source (32..231 each).
    TValue UserValue(const std::function<std::uint32_t()>& random) const;

    // A fresh cipher for one string or stream of the object.
    TRC4State ObjectCipher(int objectNumber) const;
    void EncryptString(int objectNumber, std::string& bytes) const;

private:
    TPDFKeyLength keyLength_;
    std::int32_t permissions_;
    TMD5Digest fileId_;
    TValue owner_{};
    std::array<std::uint8_t, 16> key_{};
};

}  // namespace sg
