/*
 * Sends a TMimeMessage over SMTP by setting up one libcurl easy handle and letting easy_perform
 * run the whole dialogue. Send builds an smtp or smtps URL and the recipient list, and hands the
 * same TSession to three callbacks through their user pointers. OnDebug feeds the protocol trace
 * into TSession, which follows the stage from the command words sent and collects the replies,
 * keeping the last refusal. OnRead streams the message and parks any exception, and OnProgress
 * reports progress and can cancel. After a failure, Send prefers the server's refusal over curl's
 * own error text.
 */
#include "platform/mail/TSmtpClient.h"

#include "base/Format.h"
#include "base/SpoolgateError.h"
#include "base/process/TCurlLibrary.h"
#include "base/text/Ansi.h"
#include "base/text/GStrUtils.h"
#include "platform/mail/CurlFailure.h"
#include "platform/mail/TMimeMessage.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <exception>
#include <memory>

namespace sg {

namespace {

using TStage = TSmtpResult::TStage;

// Deleter for the unique_ptrs in Send, with one overload per libcurl handle type, each freed
// through the loaded library.
struct TCurlDelete {
    void operator()(CURL* curl) const { Curl().easy_cleanup(curl); }
    void operator()(CURLU* url) const { Curl().url_cleanup(url); }
    void operator()(curl_slist* list) const { Curl().slist_free_all(list); }
};

// What one sending learns on the way: the step it is at, the server's answers, the recipient it
// named last. Commands are looked at by their first word only: what follows AUTH (the
// credentials) is never kept.
struct TSession {
    TMimeMessage* Message = nullptr;
    const TSmtpProgressCallback* Progress = nullptr;
    std::uint64_t Total = 0;
    TStage Stage = TStage::Connect;
    bool Connected = false;
    bool Cancelled = false;
    std::string Pending;    // an answer's lines not yet complete
    std::string Reply;      // the answer being collected (multi-line answers)
    std::string LastReply;  // the last complete answer
    std::string Recipient;  // the address of the last RCPT TO
    // The last refusal (an answer from 400 up), with the step and recipient it answered: what
    // follows it (QUIT and its "221") must not hide it.
    std::string Refusal;
    TStage RefusalStage = TStage::None;
    std::string RefusedRecipient;
    std::exception_ptr ReadError;

    // The trace may split or join lines, so bytes wait in Pending until a LF arrives. A line with
    // '-' after the code continues the reply, and its code is dropped when it is joined. Example:
    // "250-srv" then "250 AUTH PLAIN" gives LastReply "250 srv AUTH PLAIN". Any incoming byte sets
    // Connected, which OnProgress reports.
    void Incoming(std::string_view data) {
        Connected = true;
        Pending.append(data);
        std::size_t end;
        while ((end = Pending.find('\n')) != std::string::npos) {
            std::string line = STrim(Pending.substr(0, end));
            Pending.erase(0, end + 1);
            const bool more = line.size() > 3 && line[3] == '-';
            if (more) line[3] = ' ';
            Reply += Reply.empty() ? line : " " + line.substr(std::min<std::size_t>(line.size(), 4));
            if (!more) {
                LastReply = std::move(Reply);
                Reply.clear();
                // The stage is taken at the moment the reply arrives, and the recipient only for a
                // RCPT refusal. A later reply below 400 leaves Refusal untouched.
                if (LastCode() >= 400) {
                    Refusal = LastReply;
                    RefusalStage = Stage;
                    RefusedRecipient = Stage == TStage::Recipient ? Recipient : std::string();
                }
            }
        }
    }

    // Only the first word counts, upper-cased and ending at a space, CR, LF or ':'. So "mail
    // from:<a>" is MAIL, and AUTH's arguments are never read. Words not listed here, such as QUIT,
    // leave Stage as it is.
    void Outgoing(std::string_view data) {
        std::string word;
        for (const char c : data) {
            if (c == ' ' || c == '\r' || c == '\n' || c == ':') break;
            word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        if (word == "EHLO" || word == "HELO") {
            Stage = TStage::Connect;
        } else if (word == "STARTTLS") {
            Stage = TStage::Tls;
        } else if (word == "AUTH") {
            Stage = TStage::Login;
        } else if (word == "MAIL") {
            Stage = TStage::Sender;
        } else if (word == "RCPT") {
            Stage = TStage::Recipient;
            // The address between the first '<' and the next '>'; without both, Recipient becomes
            // empty.
            const auto open = data.find('<');
            const auto close = data.find('>', open);
            Recipient = open == std::string_view::npos || close == std::string_view::npos
                            ? std::string()
                            : std::string(data.substr(open + 1, close - open - 1));
        } else if (word == "DATA") {
            Stage = TStage::Data;
        }
    }

    // The code from the first three characters, or 0 when the reply is shorter or does not start
    // with a digit, so such a reply never counts as a refusal.
    int LastCode() const {
        return LastReply.size() >= 3 && std::isdigit(static_cast<unsigned char>(LastReply[0]))
                   ? std::atoi(LastReply.substr(0, 3).c_str())
                   : 0;
    }
};

// Only the header traffic, which is the SMTP dialogue, is followed. Data bytes and curl's info
// text are ignored.
int OnDebug(CURL*, curl_infotype type, char* data, std::size_t size, void* user) {
    auto* session = static_cast<TSession*>(user);
    if (type == CURLINFO_HEADER_IN) session->Incoming({data, size});
    if (type == CURLINFO_HEADER_OUT) session->Outgoing({data, size});
    return 0;
}

// An exception must not pass through libcurl's C frames, so it is stored and the upload aborted.
// Send rethrows it after easy_perform returns. Read returning 0 ends the upload.
std::size_t OnRead(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto* session = static_cast<TSession*>(user);
    try {
        return session->Message->Read(buffer, size * count);
    } catch (...) {
        session->ReadError = std::current_exception();
        return CURL_READFUNC_ABORT;
    }
}

// Only the last argument, the bytes uploaded so far, is used. Any byte sent means Sending,
// otherwise Connected once the server has said anything, else Resolving. A true answer returns
// nonzero, which makes curl stop with CURLE_ABORTED_BY_CALLBACK.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t sent) {
    auto* session = static_cast<TSession*>(user);
    if (session->Progress == nullptr || !*session->Progress) return 0;
    TSmtpProgress progress;
    progress.Step = sent > 0             ? TSmtpProgress::TStep::Sending
                    : session->Connected ? TSmtpProgress::TStep::Connected
                                         : TSmtpProgress::TStep::Resolving;
    progress.Sent = static_cast<std::uint64_t>(sent);
    progress.Total = session->Total;
    if ((*session->Progress)(progress)) {
        session->Cancelled = true;
        return 1;
    }
    return 0;
}

// curl codes that make Send report the Tls stage instead of the stage of the last command.
bool TlsFailure(CURLcode code) {
    switch (code) {
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return true;
    default:
        return false;
    }
}

// The name we greet the server with.
std::string HelloName() {
    // One byte is kept back so that the name stays NUL-terminated even when gethostname truncates
    // it. Any character other than a letter, digit, '.' or '-' falls back to "localhost".
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
    std::string text(name);
    for (const char c : text)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-')) return "localhost";
    return text;
}

TSmtpResult Failure(TStage stage, std::string answer) {
    TSmtpResult result;
    result.FailedAt = stage;
    result.Answer = std::move(answer);
    return result;
}

}  // namespace

bool HasLogin(const std::string& user, const std::string& password) { return !user.empty() || !password.empty(); }

TSmtpEndpoint SmtpEndpoint(const std::string& server, int port, bool ssl) {
    TSmtpEndpoint endpoint;
    const auto colon = server.find(':');
    endpoint.Host = STrim(server.substr(0, colon));
    if (colon != std::string::npos) {
        const std::string text = STrim(server.substr(colon + 1));
        bool digits = !text.empty() && text.size() <= 5;
        for (const char c : text) digits = digits && std::isdigit(static_cast<unsigned char>(c));
        if (digits) endpoint.Port = std::atoi(text.c_str());
    }
    if (port > 0) endpoint.Port = port;
    if (endpoint.Port <= 0 || endpoint.Port > 65535) endpoint.Port = ssl ? 465 : 25;
    return endpoint;
}

TSmtpResult TSmtpClient::Send(const std::string& from, const std::vector<std::string>& recipients,
                              TMimeMessage& message, const TSmtpProgressCallback& progress) {
    try {
        Curl();  // opened here, so that a missing library is a failure of this sending
    } catch (const SpoolgateError& e) { return Failure(TStage::Connect, e.what()); }
    const TSmtpEndpoint endpoint = SmtpEndpoint(server_.Server, server_.Port, server_.SSL);
    if (endpoint.Host.empty()) return Failure(TStage::Connect, Utf8ToAnsi("Není zadán SMTP server"));

    std::unique_ptr<CURLU, TCurlDelete> url(Curl().url());
    // libcurl takes the SMTP URL's path as the name for EHLO, so the host name goes there,
    // URL-encoded.
    const std::string path = "/" + HelloName();
    const std::string port = std::to_string(endpoint.Port);
    if (!url || Curl().url_set(url.get(), CURLUPART_SCHEME, server_.SSL ? "smtps" : "smtp", 0) != CURLUE_OK ||
        Curl().url_set(url.get(), CURLUPART_HOST, endpoint.Host.c_str(), 0) != CURLUE_OK ||
        Curl().url_set(url.get(), CURLUPART_PORT, port.c_str(), 0) != CURLUE_OK ||
        Curl().url_set(url.get(), CURLUPART_PATH, path.c_str(), CURLU_URLENCODE) != CURLUE_OK) {
        return Failure(TStage::Connect, Format(Utf8ToAnsi("Neplatný SMTP server [%s]").c_str(), endpoint.Host));
    }

    std::unique_ptr<CURL, TCurlDelete> curl(Curl().easy_init());
    std::unique_ptr<curl_slist, TCurlDelete> rcpt;
    // Each address is wrapped in angle brackets. When slist_append fails, the list built so far
    // stays in rcpt and is freed. Otherwise release comes before reset, so that reset does not
    // free nodes the returned head still links to.
    for (const std::string& recipient : recipients) {
        curl_slist* next = Curl().slist_append(rcpt.get(), ("<" + recipient + ">").c_str());
        if (next == nullptr) return Failure(TStage::Connect, "out of memory");
        rcpt.release();
        rcpt.reset(next);
    }
    if (!curl) return Failure(TStage::Connect, "out of memory");

    TSession session;
    session.Message = &message;
    session.Progress = &progress;
    session.Total = message.Size();
    // curl writes its error text here, and CurlFailureText reads it after a failure.
    char error[CURL_ERROR_SIZE] = {};
    const bool login = HasLogin(server_.User, server_.Password);
    const std::string mailFrom = "<" + from + ">";

    CURL* c = curl.get();
    // curl uses the URL handle and the recipient list without copying them, so both must live
    // until easy_perform returns.
    Curl().easy_setopt(c, CURLOPT_CURLU, url.get());
    Curl().easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // With SSL or a login, TLS is required and curl fails rather than send the credentials in
    // clear. Without either, STARTTLS is used only when the server offers it.
    Curl().easy_setopt(c, CURLOPT_USE_SSL, server_.SSL || login ? CURLUSESSL_ALL : CURLUSESSL_TRY);
    Curl().easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    Curl().easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // A given CA file replaces the default store, and clearing the CA path leaves only that file's
    // certificates.
    if (!server_.CaFile.empty()) {
        Curl().easy_setopt(c, CURLOPT_CAINFO, server_.CaFile.c_str());
        Curl().easy_setopt(c, CURLOPT_CAPATH, nullptr);
    }
    if (!server_.User.empty()) Curl().easy_setopt(c, CURLOPT_USERNAME, server_.User.c_str());
    if (!server_.Password.empty()) Curl().easy_setopt(c, CURLOPT_PASSWORD, server_.Password.c_str());
    Curl().easy_setopt(c, CURLOPT_MAIL_FROM, mailFrom.c_str());
    Curl().easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
    Curl().easy_setopt(c, CURLOPT_UPLOAD, 1L);
    Curl().easy_setopt(c, CURLOPT_READFUNCTION, OnRead);
    Curl().easy_setopt(c, CURLOPT_READDATA, &session);
    Curl().easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(session.Total));
    // Without VERBOSE, curl does not call the debug callback, and TSession would learn nothing.
    Curl().easy_setopt(c, CURLOPT_VERBOSE, 1L);
    Curl().easy_setopt(c, CURLOPT_DEBUGFUNCTION, OnDebug);
    Curl().easy_setopt(c, CURLOPT_DEBUGDATA, &session);
    // The progress callback runs only while NOPROGRESS is 0.
    Curl().easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    Curl().easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
    Curl().easy_setopt(c, CURLOPT_XFERINFODATA, &session);
    Curl().easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    Curl().easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    Curl().easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(server_.ConnectTimeout.count()));
    Curl().easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(server_.ResponseTimeout.count()));
    // An upload slower than 1 byte per second for ResponseTimeout seconds is aborted.
    Curl().easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    Curl().easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(server_.ResponseTimeout.count()));

    // A first report (Resolving, 0 of 0) before curl starts to connect.
    if (progress) progress(TSmtpProgress{});
    const CURLcode code = Curl().easy_perform(c);

    TSmtpResult result;
    if (code == CURLE_OK) {
        result.Sent = true;
        return result;
    }
    // A read error from the message is rethrown as it is, ahead of curl's code.
    if (session.ReadError) std::rethrow_exception(session.ReadError);
    result.Cancelled = session.Cancelled || code == CURLE_ABORTED_BY_CALLBACK;
    // A refusal from the server wins over this stage. For example, after "550" to a RCPT and "221"
    // to QUIT, Answer is the 550 reply and FailedAt is Recipient.
    result.FailedAt = TlsFailure(code) ? TStage::Tls : session.Stage;
    if (!session.Refusal.empty()) {
        result.Answer = session.Refusal;
        result.FailedAt = session.RefusalStage;
        result.RefusedRecipient = session.RefusedRecipient;
    } else {
        result.Answer = Utf8ToAnsi(CurlFailureText(code, error));
    }
    return result;
}

}  // namespace sg
