#pragma once

#include "testsupport/ScratchFolder.h"

#include "testsupport/ChildProcess.h"

#include <memory>
#include <string>

namespace sg::test {

// A test PKI made with the openssl command-line tool in a scratch folder: a CA, a signer whose
// certificate (common name "Jan Novák") and key lie as a password-less PKCS#12 file (mode 0600) in
// a certificate store folder of their own, a time-stamp authority's certificate and the
// configuration of `openssl ts -reply`, and an NSS database that trusts the CA (for pdfsig).
class SigningTestKit {
public:
    SigningTestKit();
    ~SigningTestKit();
    SigningTestKit(const SigningTestKit&) = delete;
    SigningTestKit& operator=(const SigningTestKit&) = delete;

    const std::string& Folder() const { return folder_; }  // ends in "/"
    std::string StoreFolder() const { return folder_ + "store/"; }
    std::string CaFile() const { return folder_ + "ca.pem"; }
    // pdfsig's report of a file, checked against the test CA.
    std::string Pdfsig(const std::string& pdf) const;

private:
    ScratchFolder scratch_{"signing"};
    std::string folder_;
};

// A loopback time-stamp authority: a small HTTP server on 127.0.0.1 that answers every POST with
// `openssl ts -reply`. The path chooses the behaviour: "/ok", "/500" (an HTTP error), "/html" (a
// page instead of a reply), "/other" (a valid token for another hash), "/slow" (waits 5 s first).
class LoopbackTsa {
public:
    explicit LoopbackTsa(const SigningTestKit& kit);
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    std::unique_ptr<ChildProcess> server_;
    int port_ = 0;
};

// One kit with its time-stamp server for the whole test program, made on first use and removed at
// its end (the PKI takes a moment to make).
struct SigningTestBench {
    SigningTestKit Kit;
    LoopbackTsa Tsa{Kit};
};
SigningTestBench& SharedSigningBench();

// Extracts the time-stamp token of the first signature of a signed PDF and has `openssl ts -verify`
// check it against the CA; answers the tool's output ("Verification: OK" when it holds).
std::string VerifyTimestampToken(const SigningTestKit& kit, const std::string& pdf);

}  // namespace sg::test
