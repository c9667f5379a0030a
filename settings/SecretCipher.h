#pragma once

#include "base/SpoolgateError.h"

#include <string>
#include <string_view>

namespace sg {

// The format in which the settings file keeps passwords: the passphrase's bytes hashed with
// SHA-256 give an AES-256 key, the text is encrypted in CBC mode with PKCS#7 padding and a zero
// initialisation vector, and written as Base64 on one line. It hides a password from a casual
// look at the file; anyone who knows the passphrase can read it. The file itself is therefore
// readable only by its owner.

class CipherError : public SpoolgateError {
public:
    using SpoolgateError::SpoolgateError;
    const char* ClassName() const noexcept override { return "CipherError"; }
};

// An empty text gives an empty result. Throws CipherError when encryption fails.
std::string EncryptString(std::string_view plain, std::string_view passphrase);

// An empty or blank stored text gives an empty result. Throws CipherError when the text is not
// Base64 or does not decrypt under the passphrase.
std::string DecryptString(std::string_view stored, std::string_view passphrase);

}  // namespace sg
