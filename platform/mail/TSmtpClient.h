#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sg {

class TMimeMessage;

// Where and how a mail is sent.
struct TSmtpServer {
    // "host" or "host:port" (the settings' SMTPServer).
    std::string Server;
    // Above 0 it wins over the port in Server. With neither, 25, or 465 with SSL.
    int Port = 0;
    std::string User;
    std::string Password;
    // TLS from the first byte (smtps). Otherwise STARTTLS whenever the server offers it, and a
    // server that does not offer it is refused when a user name or password is set (HasLogin), so
    // that the password never travels in clear; without a login it is used as it is.
    bool SSL = false;
    // The certificates the server's certificate must chain to; empty: the system's store. The
    // server's certificate and name are always verified.
    std::string CaFile;
    std::chrono::seconds ConnectTimeout{30};
    // The longest wait for one answer of the server, and for a stalled upload.
    std::chrono::seconds ResponseTimeout{60};
};

// Whether a user name or password is given: the mail then goes with a login, which needs both, and
// only over TLS. Neither means a server that takes mail without one (an office relay).
bool HasLogin(const std::string& user, const std::string& password);

// The host and port a server text and port setting stand for (the rules of TSmtpServer).
struct TSmtpEndpoint {
    std::string Host;
    int Port = 0;
};
TSmtpEndpoint SmtpEndpoint(const std::string& server, int port, bool ssl);

// How far a sending got, for a progress display.
struct TSmtpProgress {
    enum class TStep { Resolving, Connected, Sending };
    TStep Step = TStep::Resolving;
    std::uint64_t Sent = 0;   // bytes of the message sent
    std::uint64_t Total = 0;  // bytes of the whole message
};
// Called often, also while the server keeps us waiting; answering true stops the sending.
using TSmtpProgressCallback = std::function<bool(const TSmtpProgress&)>;

// How a sending ended.
struct TSmtpResult {
    enum class TStage { None, Connect, Tls, Login, Sender, Recipient, Data };
    bool Sent = false;
    bool Cancelled = false;  // the progress callback stopped it
    TStage FailedAt = TStage::None;
    // The server's last answer ("550 5.1.1 ... rejected"), or, where the server said nothing to
    // the point (no connection, a certificate that does not verify, no STARTTLS), the reason.
    std::string Answer;
    // The recipient the server refused (its address).
    std::string RefusedRecipient;
};

// Sends one message over SMTP with libcurl: EHLO, STARTTLS or TLS as TSmtpServer says, AUTH when
// a user is set and the server offers it, MAIL FROM, one RCPT TO per recipient (the first refused
// one ends the sending), DATA with the message streamed from the TMimeMessage. The user name and
// password are never kept or logged.
class TSmtpClient {
public:
    explicit TSmtpClient(TSmtpServer server) : server_(std::move(server)) {}

    // from and recipients are bare addresses (ASCII, no line breaks: the caller checks them).
    TSmtpResult Send(const std::string& from, const std::vector<std::string>& recipients, TMimeMessage& message,
                     const TSmtpProgressCallback& progress = {});

private:
    TSmtpServer server_;
};

}  // namespace sg
