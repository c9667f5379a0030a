#pragma once

#include "testsupport/ChildProcess.h"
#include "testsupport/ScratchFolder.h"

#include <memory>
#include <string>
#include <vector>

namespace sg::test {

// A loopback SMTP server for the mail tests: aiosmtpd (run by /usr/bin/python3) on 127.0.0.1,
// with a certificate for 127.0.0.1 that openssl makes for the test alone (CaFile trusts it), and
// a folder that receives every accepted message as N.eml beside N.json (its envelope).
class LoopbackSmtp {
public:
    struct TOptions {
        bool Tls = true;                                      // STARTTLS offered and required before AUTH and MAIL
        bool ImplicitTls = false;                             // TLS from the first byte instead
        std::string User = "tiskar", Password = "Heslo-123";  // empty: no AUTH
        std::vector<std::string> Refuse;                      // recipients answered with 550
        bool RefuseSender = false;                            // MAIL FROM answered with 553
    };
    LoopbackSmtp() : LoopbackSmtp(TOptions{}) {}
    explicit LoopbackSmtp(const TOptions& options);

    int Port() const { return port_; }
    std::string Server() const { return "127.0.0.1:" + std::to_string(port_); }
    // The certificate of the server, for CaFile.
    std::string CaFile() const { return scratch_.Path() + "cert.pem"; }
    // The messages received so far ("1.eml", ...), their envelopes ("1.json").
    std::string Folder() const { return scratch_.Path() + "mail/"; }
    int MessageCount() const;

private:
    ScratchFolder scratch_{"smtp"};
    std::unique_ptr<ChildProcess> server_;
    int port_ = 0;
};

// Python's email package's reading of a mail file (describe_mail.py): "subject: ...", "to: ...",
// "structure: ...", "body: ...", "attachment: <name> <sha256>" lines; its error output after a
// "!" line when it fails.
std::string DescribeMail(const std::string& emlFile);
// The SHA-256 of a file in hexadecimal (sha256sum).
std::string Sha256Of(const std::string& file);

}  // namespace sg::test
