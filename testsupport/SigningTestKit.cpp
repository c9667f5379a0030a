/*
 * Builds the signing test fixtures with external tools. The kit constructor writes OpenSSL
 * extension and time-stamp configuration files, then runs one shell script that makes the CA, the
 * signer and its PKCS#12 store, the TSA certificate and an NSS database. LoopbackTsa starts a
 * Python server and reads its port from the server's output. SharedSigningBench makes one bench on
 * first use. VerifyTimestampToken parses the signature's CMS structure with libcrypto and hands
 * the embedded token to `openssl ts -verify`.
 */
#include "testsupport/SigningTestKit.h"

#include <openssl/cms.h>
#include <openssl/sha.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace sg::test {

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& file, const std::string& data) { std::ofstream(file, std::ios::binary) << data; }

std::string RunCommand(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

// Single quotes keep spaces in scratch paths from splitting shell words.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

void Run(const std::string& script) {
    // set -e stops the subshell at the first failing step, and output is discarded. "OK" is echoed
    // only when every step succeeded, so a failing step or a popen that gives nothing throws with
    // the script text.
    const std::string out = RunCommand("(set -e; " + script + ") >/dev/null 2>&1 && echo OK");
    if (out.find("OK") == std::string::npos) throw std::runtime_error("command failed: " + script);
}

std::string Hex(const unsigned char* data, std::size_t n) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        // Each byte becomes two lowercase hex digits, high nibble first: 0xA5 gives "a5".
        out += kHex[data[i] >> 4];
        out += kHex[data[i] & 15];
    }
    return out;
}

}  // namespace

SigningTestKit::SigningTestKit() {
    folder_ = scratch_.Path();
    fs::create_directories(folder_ + "store");
    // Sets the mode to owner rights alone, replacing whatever create_directories gave the store
    // folder.
    fs::permissions(folder_ + "store", fs::perms::owner_all);
    const std::string d = Quote(folder_);
    std::ofstream(folder_ + "signer.ext") << "basicConstraints=CA:FALSE\n"
                                             "keyUsage=critical,digitalSignature,nonRepudiation\n"
                                             "subjectKeyIdentifier=hash\nauthorityKeyIdentifier=keyid\n";
    std::ofstream(folder_ + "tsa.ext") << "basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n"
                                          "extendedKeyUsage=critical,timeStamping\n";
    // The [tsa] section points at files the script below creates (tsaserial, tsa.pem, ca.pem,
    // tsa.key) under the scratch folder.
    std::ofstream(folder_ + "tsa.cnf") << "[ tsa ]\ndefault_tsa = tsa1\n[ tsa1 ]\ndir = " << folder_
                                       << "\nserial = $dir/tsaserial\ncrypto_device = builtin\n"
                                          "signer_cert = $dir/tsa.pem\ncerts = $dir/ca.pem\n"
                                          "signer_key = $dir/tsa.key\nsigner_digest = sha256\n"
                                          "default_policy = 1.2.3.4.1\ndigests = sha1, sha256, sha384, sha512\n"
                                          "accuracy = secs:1\nordering = yes\ntsa_name = yes\n"
                                          "ess_cert_id_chain = no\ness_cert_id_alg = sha256\n";
    // The CA must come first because ca.key signs both the signer and TSA certificates. tsaserial
    // starts at 01 for the reply configuration. The PKCS#12 gets an empty export password. The NSS
    // database trusts ca.pem so that pdfsig can validate the chain.
    Run("cd " + d + " && echo 01 > tsaserial" +
        " && openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 3650"
        " -subj '/CN=Spoolgate Test CA' -addext basicConstraints=critical,CA:TRUE"
        " -addext keyUsage=critical,keyCertSign,cRLSign"
        " && openssl req -newkey rsa:2048 -nodes -keyout signer.key -out signer.csr -utf8"
        " -subj '/CN=Jan Novák/O=Spoolgate Test'"
        " && openssl x509 -req -in signer.csr -CA ca.pem -CAkey ca.key -set_serial 0x01A2FF -days 365"
        " -extfile signer.ext -out signer.pem"
        " && openssl pkcs12 -export -inkey signer.key -in signer.pem -certfile ca.pem -name 'Podpis Jan'"
        " -passout pass: -out store/signer.p12 && chmod 600 store/signer.p12"
        " && openssl req -newkey rsa:2048 -nodes -keyout tsa.key -out tsa.csr -subj '/CN=Spoolgate Test TSA'"
        " && openssl x509 -req -in tsa.csr -CA ca.pem -CAkey ca.key -set_serial 2 -days 365 -extfile tsa.ext"
        " -out tsa.pem"
        " && mkdir nss && certutil -N -d sql:nss --empty-password"
        " && certutil -A -d sql:nss -n testca -t CT,C,C -i ca.pem");
}

SigningTestKit::~SigningTestKit() = default;

std::string SigningTestKit::Pdfsig(const std::string& pdf) const {
    return RunCommand("pdfsig -nssdir sql:" + Quote(folder_ + "nss") + " " + Quote(pdf) + " 2>&1");
}

LoopbackTsa::LoopbackTsa(const SigningTestKit& kit) {
    server_ = std::make_unique<ChildProcess>(
        "/usr/bin/python3", std::vector<std::string>{SG_TESTSUPPORT_DIR "/loopback_tsa.py", kit.Folder()},
        std::vector<std::pair<std::string, std::string>>{}, kit.Folder() + "tsa");
    WaitUntil(
        [&] {
            // atoi reads the leading digits and gives 0 until the server has printed its port;
            // WaitUntil repeats this for up to 10 seconds.
            port_ = std::atoi(server_->Stdout().c_str());
            return port_ > 0;
        },
        std::chrono::seconds(10));
    // The server's error output goes into the message to show why it did not start.
    if (port_ <= 0) throw std::runtime_error("the loopback time-stamp server did not start: " + server_->Stderr());
}

SigningTestBench& SharedSigningBench() {
    // A function-local static is made on the first call and destroyed at program exit, so the PKI
    // is generated once per test program.
    static SigningTestBench bench;
    return bench;
}

std::string VerifyTimestampToken(const SigningTestKit& kit, const std::string& pdf) {
    const std::string bytes = ReadBytes(pdf);
    const std::size_t sub = bytes.find("adbe.pkcs7.detached");
    // The Contents search starts at the sub-filter, so it lands in the first detached signature
    // dictionary.
    const std::size_t at = bytes.find("/Contents<", sub);
    if (sub == std::string::npos || at == std::string::npos) return "no signature";
    const std::size_t end = bytes.find('>', at);
    std::string der;
    // at + 10 skips the 10 characters of "/Contents<"; each pair of hex digits up to '>' becomes
    // one byte, so "3082" gives 0x30 0x82.
    for (std::size_t i = at + 10; i + 1 < end; i += 2)
        der += static_cast<char>(std::stoi(bytes.substr(i, 2), nullptr, 16));
    const auto* p = reinterpret_cast<const unsigned char*>(der.data());
    CMS_ContentInfo* cms = d2i_CMS_ContentInfo(nullptr, &p, static_cast<long>(der.size()));
    if (cms == nullptr) return "no CMS";
    CMS_SignerInfo* si = sk_CMS_SignerInfo_value(CMS_get0_SignerInfos(cms), 0);
    const ASN1_OCTET_STRING* value = CMS_SignerInfo_get0_signature(si);
    unsigned char digest[SHA256_DIGEST_LENGTH];
    // A time-stamp token imprints the hash of the signer's signature value, so SHA-256 of those
    // bytes is the digest -verify compares.
    SHA256(ASN1_STRING_get0_data(value), static_cast<std::size_t>(ASN1_STRING_length(value)), digest);
    // -1 starts the search at the first attribute.
    const int index = CMS_unsigned_get_attr_by_NID(si, NID_id_smime_aa_timeStampToken, -1);
    std::string result = "no token";
    if (index >= 0) {
        X509_ATTRIBUTE* attribute = CMS_unsigned_get_attr(si, index);
        ASN1_TYPE* type = X509_ATTRIBUTE_get0_type(attribute, 0);
        const ASN1_STRING* seq = type->value.sequence;
        // The token goes to a file because `openssl ts` reads it from -in with -token_in.
        WriteBytes(kit.Folder() + "token.der", std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(seq)),
                                                           static_cast<std::size_t>(ASN1_STRING_length(seq))));
        // -untrusted supplies tsa.pem as the signing certificate to build the chain to the CA.
        result = RunCommand("openssl ts -verify -digest " + Hex(digest, sizeof digest) + " -sha256 -in " +
                            Quote(kit.Folder() + "token.der") + " -token_in -CAfile " + Quote(kit.CaFile()) +
                            " -untrusted " + Quote(kit.Folder() + "tsa.pem") + " 2>&1");
    }
    // Freed on every path that parsed a CMS; the result stays "no token" when the attribute is
    // absent.
    CMS_ContentInfo_free(cms);
    return result;
}

}  // namespace sg::test
