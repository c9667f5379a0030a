#include "platform/printing/CupsConnection.h"

#include "base/ErrnoText.h"
#include "base/Format.h"
#include "base/text/Ansi.h"
#include "platform/printing/CupsWaiting.h"
#include "platform/printing/PrinterError.h"
#include "platform/printing/TCupsLibrary.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace sg {

namespace cups {

// The state of one connection's waits: every second of silence counts.
struct TWaitState {
    int silentSeconds = 0;
    int limitSeconds = kCupsSilenceLimitSeconds;
};

namespace {

// The longest wait for the scheduler's host to answer a connect, tried a second at a time.
constexpr int kConnectLimitSeconds = 10;
constexpr std::chrono::milliseconds kConnectTry{1000};

// Why the last wait of this thread was given up, for the error text; none when it was not.
enum class TGiveUp { None, Silence, Stopped };
thread_local TGiveUp lastGiveUp = TGiveUp::None;
thread_local int lastLimitSeconds = kCupsSilenceLimitSeconds;

// Whether the text is the C library's text of an errno value (in the process's language, as the
// client library made it).
bool IsErrnoText(const char* text) {
    for (int error = 0; error < 256; ++error) {
        if (std::strcmp(text, std::strerror(error)) == 0) return true;
    }
    return false;
}

int OnSilence(http_t*, void* data) {
    auto& state = *static_cast<TWaitState*>(data);
    if (CupsCallDropped() || CupsSilenceAtEnd()) {
        lastGiveUp = TGiveUp::Stopped;
        return 0;
    }
    if (++state.silentSeconds >= state.limitSeconds) {
        lastGiveUp = TGiveUp::Silence;
        lastLimitSeconds = state.limitSeconds;
        return 0;
    }
    return 1;
}

struct AddressListFree {
    void operator()(http_addrlist_t* list) const { Cups().httpAddrFreeList(list); }
};

// Connects to the host's addresses (looked up once). A host that drops the packets, or whose
// listen queue is full, leaves a connect without any answer: each try lasts a second, and between
// them the wait ends as a silent scheduler's does, once its caller gave the call up or the program
// ends, and at the silence limit (when shorter). Null when it failed;
// error: errno of the last try.
http_t* ConnectInTries(const char* host, int port, int& error) {
    const std::unique_ptr<http_addrlist_t, AddressListFree> addresses(
        Cups().httpAddrGetList(host, AF_UNSPEC, std::to_string(port).c_str()));
    const http_encryption_t encryption = Cups().cupsEncryption();
    const int limit = std::min(kConnectLimitSeconds, CupsSilenceLimitSeconds());
    for (int second = 1;; ++second) {
        const auto start = std::chrono::steady_clock::now();
        errno = 0;
        http_t* http = Cups().httpConnect2(host, port, addresses.get(), AF_UNSPEC, encryption, 1,
                                           static_cast<int>(kConnectTry.count()), nullptr);
        error = errno;
        // Connected, or answered at once (refused, unreachable).
        if (http != nullptr || std::chrono::steady_clock::now() - start < kConnectTry / 2) return http;
        if (CupsCallDropped() || CupsSilenceAtEnd()) {
            lastGiveUp = TGiveUp::Stopped;
            return nullptr;
        }
        if (second >= limit) {
            lastGiveUp = TGiveUp::Silence;
            lastLimitSeconds = limit;
            return nullptr;
        }
    }
}

}  // namespace

std::string SchedulerAddress() {
    const char* server = Cups().cupsServer();
    // A local socket has no port.
    return server[0] == '/' ? std::string(server) : Format("%s:%d", server, Cups().ippPort());
}

Connection Connect(const std::string& printer, const std::string& scheduler) {
    lastGiveUp = TGiveUp::None;
    // The program ends, and the scheduler was silent: not asked again.
    if (CupsCallsGivenUp()) {
        lastGiveUp = TGiveUp::Stopped;
        throw PrinterError(Utf8ToAnsi("Plánovač tisku CUPS není dostupný: ") + LastError(), Utf8ToAnsi(printer));
    }
    std::string host = Cups().cupsServer();
    int port = Cups().ippPort();
    if (!scheduler.empty()) {
        // "host:port", or the path of a local socket.
        const std::size_t colon = scheduler.rfind(':');
        host = scheduler[0] == '/' || colon == std::string::npos ? scheduler : scheduler.substr(0, colon);
        if (scheduler[0] != '/' && colon != std::string::npos) port = std::atoi(scheduler.c_str() + colon + 1);
    }
    const char* server = host.c_str();
    int error = 0;
    http_t* http = ConnectInTries(server, port, error);
    if (http == nullptr) {
        // The library closes its socket before it returns, which leaves EBADF in errno and not the
        // connection's own cause.
        const std::string why = lastGiveUp == TGiveUp::Silence
                                    ? Format(Utf8ToAnsi("neodpověděl do %d s").c_str(), lastLimitSeconds)
                                : lastGiveUp == TGiveUp::Stopped ? LastError()
                                : error == EBADF                 ? Utf8ToAnsi("neběží nebo nepřijímá spojení")
                                : error != 0                     ? std::string(ErrnoText(error))
                                                                 : LastError();
        // A local socket has no port.
        const std::string where = server[0] == '/' ? server : Format("%s:%d", server, port);
        throw PrinterError(
            Format(Utf8ToAnsi("Plánovač tisku CUPS (%s) není dostupný: %s").c_str(), Utf8ToAnsi(where), why),
            Utf8ToAnsi(printer));
    }
    Connection connection(http);
    connection.get_deleter().wait = std::make_unique<TWaitState>();
    connection.get_deleter().wait->limitSeconds = CupsSilenceLimitSeconds();
    Cups().httpSetTimeout(http, 1.0, OnSilence, connection.get_deleter().wait.get());
    return connection;
}

namespace {

// The scheduler's refusals a user can act on, in his words: its own text is English and names the
// queue once more.
const char* KnownRefusal(ipp_status_t status) {
    switch (status) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        return "tiskárna nepřijímá nové úlohy (příjem úloh je na ní zastaven)";
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
        return "k tisku na tuto tiskárnu nemáte oprávnění";
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
        return "plánovač tisku žádá přihlášení";
    case IPP_STATUS_ERROR_BUSY:
        return "plánovač tisku je zaneprázdněn";
    case IPP_STATUS_ERROR_TOO_MANY_JOBS:
        return "ve frontě tiskárny je příliš mnoho úloh";
    case IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED:
        return "tiskárna nepřijímá data v tomto formátu";
    case IPP_STATUS_ERROR_PRINTER_IS_DEACTIVATED:
        return "tiskárna je vyřazena z provozu";
    default:
        return nullptr;
    }
}

}  // namespace

std::string LastError() {
    switch (lastGiveUp) {
    case TGiveUp::Silence:
        return Format(Utf8ToAnsi("plánovač tisku neodpověděl do %d s").c_str(), lastLimitSeconds);
    case TGiveUp::Stopped:
        return Utf8ToAnsi("čekání na plánovač tisku bylo přerušeno");
    case TGiveUp::None:
        break;
    }
    if (const char* known = KnownRefusal(Cups().cupsLastError())) return Utf8ToAnsi(known);
    if (Unanswered()) return Utf8ToAnsi("spojení s plánovačem tisku se přerušilo bez odpovědi");
    return Utf8ToAnsi(Cups().cupsLastErrorString());
}

bool Unanswered() {
    if (lastGiveUp != TGiveUp::None) return true;
    // For a connection that broke without an answer the library says "Success", or gives the text
    // of whatever errno held then ("No such file or directory"), which is no cause at all.
    const char* text = Cups().cupsLastErrorString();
    return text == nullptr || *text == '\0' || Cups().cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE ||
           IsErrnoText(text);
}

void ForgetLastWait() { lastGiveUp = TGiveUp::None; }

bool WaitGivenUp() { return lastGiveUp != TGiveUp::None; }

bool Succeeded(ipp_status_t status) { return status <= IPP_STATUS_OK_EVENTS_COMPLETE; }

void Fail(const char* message, const std::string& queue) {
    const std::string name = Utf8ToAnsi(queue);
    // A wait given up may leave the library's own look-ups behind it, which find nothing: the
    // scheduler's silence is the cause, not a missing printer.
    if (Cups().cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND && lastGiveUp == TGiveUp::None) {
        throw PrinterNotInstalled(name);
    }
    throw PrinterError(Format(Utf8ToAnsi(message).c_str(), name) + ": " + LastError(), name, Unanswered());
}

}  // namespace cups
}  // namespace sg
