#pragma once

#include <string>

namespace sg {

// The update files are signed by the maker: a detached signature (the output of
// `openssl dgst -sha256 -sign <private key> -out <file>.sig <file>`, RSA or EC) over the whole
// update file, checked against a public key before anything of the file is used.

// The maker's release key, built into the program (PEM).
const std::string& BuiltInUpdateKey();

// Checks the signature in signatureFile (at most 64 KiB) over file with the public key in PEM
// form. False when it does not verify; raises sg::SpoolgateError when a file cannot be read or
// the key is no public key.
bool VerifyUpdateSignature(const std::string& file, const std::string& signatureFile, const std::string& publicKeyPem);

// The public key of the setting "UpdatePublicKey": the PEM text of that file, or the built-in key
// when the setting is empty. Raises sg::IoError when the file cannot be read.
std::string UpdatePublicKey(const std::string& keyFile);

}  // namespace sg
