/*
 * Opens connections to the CUPS scheduler and turns CUPS failures into PrinterError, with the
 * messages converted to the ANSI code page. The server and port come from the CUPS client
 * settings.
 */
#include "platform/CupsConnection.h"

#include "base/Ansi.h"
#include "base/Format.h"
#include "platform/PrinterError.h"

namespace sg::cups {
namespace {

constexpr int kConnectTimeoutMs = 30000;
// A scheduler that says nothing for this long is taken for gone.
constexpr double kReplyTimeoutSeconds = 120.0;

}  // namespace

Connection Connect(const std::string& printer) {
    const char* server = cupsServer();
    const int port = ippPort();
    // The connection blocks, with up to 30 s to connect, and tries whichever address family the
    // server resolves to.
    http_t* http = httpConnect2(server, port, nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectTimeoutMs, nullptr);
    if (http == nullptr) {
        // A local socket has no port.
        const std::string where = server[0] == '/' ? server : Format("%s:%d", server, port);
        throw PrinterError(
            Format(Utf8ToAnsi("Plánovač tisku CUPS (%s) není dostupný: %s").c_str(), Utf8ToAnsi(where), LastError()),
            Utf8ToAnsi(printer));
    }
    // Once connected, a reply may take up to 120 s before the request fails.
    httpSetTimeout(http, kReplyTimeoutSeconds, nullptr, nullptr);
    return Connection(http);
}

std::string LastError() { return Utf8ToAnsi(cupsLastErrorString()); }

// The successful IPP status codes are the lowest ones, up to OK_EVENTS_COMPLETE.
bool Succeeded(ipp_status_t status) { return status <= IPP_STATUS_OK_EVENTS_COMPLETE; }

// Always throws. message is a format string whose %s receives the queue name. A NOT_FOUND status
// from CUPS becomes PrinterNotInstalled.
void Fail(const char* message, const std::string& queue) {
    const std::string name = Utf8ToAnsi(queue);
    if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND) { throw PrinterNotInstalled(name); }
    throw PrinterError(Format(Utf8ToAnsi(message).c_str(), name) + ": " + LastError(), name);
}

}  // namespace sg::cups
