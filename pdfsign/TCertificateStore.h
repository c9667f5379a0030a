#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace sg {

// One certificate of the store, as the setup program lists it. Texts are Windows-1250.
struct TCertificateInfo {
    std::string IdString;  // CertificateIds.h
    std::string CommonName;
    std::string Subject;
    std::string Issuer;
    std::string FriendlyName;  // the PKCS#12 friendly name, else the file's name without extension
    std::time_t NotBefore = 0;
    std::time_t NotAfter = 0;
    std::string StoreName;  // "My"
    std::string FileName;   // the file in the store (a file-system name)
    bool HasPrivateKey = false;
    // Why the certificate's key may not be used (for example, others may read the key file);
    // empty when it may.
    std::string Refused;
};

// A certificate with its private key and the issuers found beside it, ready to sign. The key is a
// secret: it is wiped when the identity goes and never written anywhere.
struct TSigningIdentity {
    TCertificateInfo Info;
    std::string CertificateDer;
    std::string PrivateKeyDer;  // DER, read back with d2i_AutoPrivateKey
    std::vector<std::string> ChainDer;

    TSigningIdentity() = default;
    TSigningIdentity(const TSigningIdentity&) = default;
    TSigningIdentity& operator=(const TSigningIdentity&) = default;
    ~TSigningIdentity();
};

// The user's "My" certificate store: a private folder of the user's holding one certificate per
// file, with its key:
// - "*.p12" or "*.pfx": PKCS#12. Without a password, or with its password in a file beside it
//   named like it plus ".pass" ("signer.p12.pass", the first line). The password is never kept in
//   the settings file.
// - "*.pem": a certificate and its unencrypted private key in PEM, with issuer certificates after.
// Files that hold a key (and password files) must belong to the user and be readable by no one
// else, as ssh asks of its keys; others are listed with the reason and never used. Certificates
// come in the order of their file names.
class TCertificateStore {
public:
    // The store "My" of the user: the XDG data folder + "Halden Software/Spoolgate/My/".
    static std::string DefaultFolder();

    explicit TCertificateStore(std::string folder = DefaultFolder());

    const std::string& Folder() const { return folder_; }
    // Every certificate of the store; a PKCS#12 file that cannot be opened without its password
    // is listed with the reason only, a file that is no certificate at all is left out. A missing
    // folder is an empty store.
    std::vector<TCertificateInfo> Certificates() const;
    // The first certificate whose id string matches, with its key; false when none does. Raises
    // SigningError (Certificate) when the matching certificate's key may not or cannot be used.
    bool FindCertificate(const std::string& idString, TSigningIdentity& identity) const;

private:
    std::string folder_;
};

}  // namespace sg
