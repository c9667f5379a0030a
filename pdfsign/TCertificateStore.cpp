/*
 * Offers the signing certificates kept as files in one folder: PKCS#12 files (.p12, .pfx), whose
 * password, when one is needed, comes from a private ".pass" file beside them, and PEM files with
 * certificates and an unencrypted key. LoadEntry reads each file without following links and turns
 * it into a TCertificateInfo, setting Refused when the certificate cannot be used. Certificates
 * lists the entries in path order. FindCertificate takes the first match by ID and copies its
 * certificate, key and chain as DER into a TSigningIdentity.
 */
#include "pdfsign/TCertificateStore.h"

#include "base/ErrnoText.h"
#include "base/Format.h"
#include "base/files/UserFolders.h"
#include "base/text/Ansi.h"
#include "pdfsign/CertificateIds.h"
#include "pdfsign/OpenSslParts.h"
#include "pdfsign/SigningError.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/pem.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>

namespace sg {

namespace {

namespace fs = std::filesystem;

// The password file must be both Ours and Private, and a file that holds a key must be Private.
struct TStoreFile {
    std::string Bytes;
    bool Ours = false;     // owned by the user
    bool Private = false;  // owned by the user, readable by no one else
};

// Reads a regular file without following a symbolic link; nullopt with errno when that is not
// possible.
std::optional<TStoreFile> ReadStoreFile(const std::string& path) {
    // O_NOFOLLOW makes open fail on a symbolic link, and O_NONBLOCK keeps a FIFO from blocking the
    // open; fstat then refuses anything that is not a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    TStoreFile file;
    // The size limit is 1 MiB. If fstat fails, st stays zeroed and the error becomes EINVAL; a
    // directory gives EISDIR and an oversized file EFBIG.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > 1024 * 1024) {
        const int error = S_ISDIR(st.st_mode) ? EISDIR : S_ISREG(st.st_mode) ? EFBIG : EINVAL;
        ::close(fd);
        errno = error;
        return std::nullopt;
    }
    file.Ours = st.st_uid == ::geteuid();
    // No group or other permission bits may be set: mode 0600 or 0400 passes, 0640 does not.
    file.Private = file.Ours && (st.st_mode & 077) == 0;
    char buffer[8192];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) file.Bytes.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    // A read error discards the partial contents.
    if (n < 0) return std::nullopt;
    return file;
}

std::time_t AsTime(const ASN1_TIME* time) {
    struct tm tm {};
    if (ASN1_TIME_to_tm(time, &tm) != 1) return 0;
    return ::timegm(&tm);
}

std::string Lower(std::string text) {
    // The lambda takes unsigned char so that bytes above 127 reach tolower as non-negative values.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// No prompt ever: an encrypted PEM key simply does not open.
int NoPassword(char*, int, int, void*) { return -1; }

// Cert, when set, is the signer and Chain holds the other certificates. Problem is a user message
// saying why loading fell short.
struct TLoaded {
    X509Ptr Cert;
    PKeyPtr Key;
    std::vector<X509Ptr> Chain;
    std::string FriendlyName;
    std::string Problem;
};

std::string U(const char* utf8) { return Utf8ToAnsi(utf8); }

std::string NameOf(const std::string& path) { return Utf8ToAnsi(fs::path(path).filename().string()); }

// Why the password file beside a PKCS#12 file gives no password; "" when it does (password).
std::string ReadPassword(const std::string& path, std::string& password) {
    const std::string passPath = path + ".pass";
    const auto passFile = ReadStoreFile(passPath);
    const std::string name = NameOf(passPath);
    // A missing password file (ENOENT) gets its own message; any other failure reports errno's
    // text.
    if (!passFile && errno == ENOENT) {
        return Format(U("Certifikát v souboru [%s] je chráněn heslem a soubor s heslem [%s] chybí.").c_str(),
                      NameOf(path), name);
    }
    if (!passFile) return Format(U("Soubor s heslem [%s] nelze přečíst (%s).").c_str(), name, ErrnoText(errno));
    if (!passFile->Ours) return Format(U("Soubor s heslem [%s] patří jinému uživateli.").c_str(), name);
    if (!passFile->Private) {
        return Format(U("Soubor s heslem [%s] smí číst jen jeho vlastník (chmod 600).").c_str(), name);
    }
    // Only the first line is the password: "secret\r\n" gives "secret".
    password = passFile->Bytes.substr(0, passFile->Bytes.find_first_of("\r\n"));
    return {};
}

TLoaded LoadPkcs12(const std::string& path, const std::string& bytes) {
    TLoaded out;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    Pkcs12Ptr p12(d2i_PKCS12(nullptr, &p, static_cast<long>(bytes.size())));
    if (!p12) return out;
    std::string password;
    // A file protected with an empty password, or with none, verifies here and needs no .pass
    // file.
    bool withPassword = PKCS12_verify_mac(p12.get(), "", 0) == 1 || PKCS12_verify_mac(p12.get(), nullptr, 0) == 1;
    if (!withPassword) {
        out.Problem = ReadPassword(path, password);
        withPassword = out.Problem.empty() && PKCS12_verify_mac(p12.get(), password.c_str(), -1) == 1;
        if (out.Problem.empty() && !withPassword) {
            out.Problem = Format(U("Heslo v souboru [%s] neodpovídá certifikátu v souboru [%s].").c_str(),
                                 NameOf(path + ".pass"), NameOf(path));
        }
    }
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    STACK_OF(X509)* ca = nullptr;
    if (withPassword) {
        // Parsing is tried with the password first, then with none, which covers both
        // empty-password forms accepted above.
        if (PKCS12_parse(p12.get(), password.c_str(), &key, &cert, &ca) != 1) {
            PKCS12_parse(p12.get(), nullptr, &key, &cert, &ca);
        }
    }
    OPENSSL_cleanse(password.data(), password.size());
    OpenSslErrorText();
    // Parsing may have produced a key or CA stack without a certificate, and no owning pointer
    // holds them yet, so they are freed here.
    if (cert == nullptr) {
        if (out.Problem.empty())
            out.Problem = Format(U("Certifikát v souboru [%s] nelze otevřít.").c_str(), NameOf(path));
        EVP_PKEY_free(key);
        sk_X509_pop_free(ca, X509_free);
        return out;
    }
    out.Cert.reset(cert);
    out.Key.reset(key);
    // Each chain certificate gets its own reference, so freeing the stack below leaves the
    // vector's entries alive.
    for (int i = 0; ca != nullptr && i < sk_X509_num(ca); ++i) {
        X509* c = sk_X509_value(ca, i);
        X509_up_ref(c);
        out.Chain.emplace_back(c);
    }
    sk_X509_pop_free(ca, X509_free);
    int length = 0;
    if (const unsigned char* alias = X509_alias_get0(cert, &length)) {
        out.FriendlyName.assign(reinterpret_cast<const char*>(alias), static_cast<std::size_t>(length));
    }
    return out;
}

TLoaded LoadPem(const std::string& bytes) {
    TLoaded out;
    std::vector<X509Ptr> certs;
    {
        // Two memory readers are used because the certificate loop consumes the first one to its
        // end, so the key search needs a fresh start over the same bytes.
        BioPtr bio(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
        while (X509* c = PEM_read_bio_X509(bio.get(), nullptr, NoPassword, nullptr)) certs.emplace_back(c);
    }
    {
        BioPtr bio(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
        out.Key.reset(PEM_read_bio_PrivateKey(bio.get(), nullptr, NoPassword, nullptr));
    }
    OpenSslErrorText();
    if (certs.empty()) return out;
    // The signer is the certificate whose public key fits the private key, or the first one when
    // there is no key or no fit. For example, CA, leaf, then key makes index 1 the signer and
    // index 0 the chain.
    std::size_t signer = 0;
    if (out.Key) {
        for (std::size_t i = 0; i < certs.size(); ++i) {
            if (X509_check_private_key(certs[i].get(), out.Key.get()) == 1) {
                signer = i;
                break;
            }
        }
        OpenSslErrorText();
    }
    for (std::size_t i = 0; i < certs.size(); ++i) {
        if (i == signer)
            out.Cert = std::move(certs[i]);
        else
            out.Chain.push_back(std::move(certs[i]));
    }
    return out;
}

struct TEntry {
    TCertificateInfo Info;
    TLoaded Loaded;
};

std::optional<TEntry> LoadEntry(const fs::path& path) {
    // The extension is lowercased so that "CERT.PFX" counts as PKCS#12; other extensions are
    // skipped silently.
    const std::string ext = Lower(path.extension().string());
    const bool pkcs12 = ext == ".p12" || ext == ".pfx";
    if (!pkcs12 && ext != ".pem") return std::nullopt;
    const auto file = ReadStoreFile(path.string());
    if (!file) return std::nullopt;
    TEntry entry;
    entry.Loaded = pkcs12 ? LoadPkcs12(path.string(), file->Bytes) : LoadPem(file->Bytes);
    if (!entry.Loaded.Cert && !entry.Loaded.Problem.empty()) {
        // Listed with the reason, so that the user learns why the certificate is not offered.
        entry.Info.FriendlyName = Utf8ToAnsi(path.stem().string());
        entry.Info.StoreName = "My";
        entry.Info.FileName = path.string();
        entry.Info.Refused = entry.Loaded.Problem;
        return entry;
    }
    // A file that yields neither a certificate nor a reason, such as a PEM file without
    // certificates, is left out.
    if (!entry.Loaded.Cert) return std::nullopt;
    X509* cert = entry.Loaded.Cert.get();
    TCertificateInfo& info = entry.Info;
    info.IdString = GetCertificateIDString(EncodeCertificate(cert));
    info.CommonName = Utf8ToAnsi(SubjectCommonName(cert));
    info.Subject = Utf8ToAnsi(NameText(X509_get_subject_name(cert)));
    info.Issuer = Utf8ToAnsi(NameText(X509_get_issuer_name(cert)));
    info.FriendlyName =
        Utf8ToAnsi(entry.Loaded.FriendlyName.empty() ? path.stem().string() : entry.Loaded.FriendlyName);
    info.NotBefore = AsTime(X509_get0_notBefore(cert));
    info.NotAfter = AsTime(X509_get0_notAfter(cert));
    info.StoreName = "My";
    info.FileName = path.string();
    info.HasPrivateKey = entry.Loaded.Key != nullptr;
    // The first reason wins: a load problem, then a key file that others can read, then a missing
    // key. Refused stays empty only for a usable certificate.
    if (!entry.Loaded.Problem.empty()) {
        info.Refused = entry.Loaded.Problem;
    } else if (info.HasPrivateKey && !file->Private) {
        info.Refused = U("Soubor s klíčem certifikátu smí číst jen jeho vlastník (chmod 600).");
    } else if (!info.HasPrivateKey) {
        info.Refused = U("K certifikátu chybí soukromý klíč.");
    }
    return entry;
}

// Directory errors end the listing quietly, so a missing folder gives an empty list.
std::vector<fs::path> StoreFiles(const std::string& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string ToDer(X509* cert) { return EncodeCertificate(cert); }

}  // namespace

TSigningIdentity::~TSigningIdentity() { OPENSSL_cleanse(PrivateKeyDer.data(), PrivateKeyDer.size()); }

std::string TCertificateStore::DefaultFolder() { return UserDataFolder() + "Halden Software/Spoolgate/My/"; }

TCertificateStore::TCertificateStore(std::string folder) : folder_(std::move(folder)) {}

std::vector<TCertificateInfo> TCertificateStore::Certificates() const {
    std::vector<TCertificateInfo> out;
    for (const auto& path : StoreFiles(folder_)) {
        if (auto entry = LoadEntry(path)) out.push_back(std::move(entry->Info));
    }
    return out;
}

bool TCertificateStore::FindCertificate(const std::string& idString, TSigningIdentity& identity) const {
    // Files that could not be opened may hold the certificate: their reasons are the answer when
    // no other file does.
    std::string unopened;
    for (const auto& path : StoreFiles(folder_)) {
        auto entry = LoadEntry(path);
        // Only a loaded certificate gets an IdString, so an entry with a reason and no ID is a
        // file that did not open.
        if (entry && entry->Info.IdString.empty() && !entry->Info.Refused.empty()) {
            unopened += (unopened.empty() ? "" : "\r\n") + entry->Info.Refused;
        }
        if (!entry || entry->Info.IdString.empty() || !IsEqualCertificateIdString(entry->Info.IdString, idString)) {
            continue;
        }
        // A certificate that matches but is refused raises at once and ends the search.
        if (!entry->Info.Refused.empty()) {
            throw SigningError(SigningError::TKind::Certificate, Utf8ToAnsi("Certifikát [") + entry->Info.CommonName +
                                                                     Utf8ToAnsi("] nelze použít: ") +
                                                                     entry->Info.Refused);
        }
        identity.Info = entry->Info;
        identity.CertificateDer = ToDer(entry->Loaded.Cert.get());
        unsigned char* key = nullptr;
        // Given a null pointer, i2d_PrivateKey allocates the DER buffer itself; it is cleared and
        // freed once it has been copied.
        const int n = i2d_PrivateKey(entry->Loaded.Key.get(), &key);
        if (n <= 0) throw SigningError(SigningError::TKind::Certificate, OpenSslErrorText());
        identity.PrivateKeyDer.assign(reinterpret_cast<const char*>(key), static_cast<std::size_t>(n));
        OPENSSL_clear_free(key, static_cast<std::size_t>(n));
        identity.ChainDer.clear();
        for (const auto& c : entry->Loaded.Chain) identity.ChainDer.push_back(ToDer(c.get()));
        return true;
    }
    // With no match, the reasons from the files that did not open become the error, one per line.
    // False is returned only when no file gave such a reason.
    if (!unopened.empty()) throw SigningError(SigningError::TKind::Certificate, unopened);
    return false;
}

}  // namespace sg
