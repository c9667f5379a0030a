/*
 * Implements the sender side of window messages: finding, checking and posting to windows through
 * the folder's entries. Each function resolves the folder with MessageFolder and turns a
 * SpoolgateError from it into 0 or false. Every window it meets is judged by ProbeWindow, which
 * deletes the entries of dead windows as a side effect. A message travels as one TWireMessage over
 * a fresh connection, which is closed after the send.
 */
#include "platform/messages/WindowMessages.h"

#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "base/SpoolgateError.h"
#include "base/UniqueFd.h"
#include "base/text/CharTypes.h"
#include "platform/messages/WindowFiles.h"

namespace sg {
namespace {

using namespace detail;

// Byte by byte with CharEqualNoCase; texts of different length never match.
bool SameTextNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!CharEqualNoCase(a[i], b[i])) return false;
    return true;
}

// A window whose info could not be decoded has an empty class, because ProbeWindow clears it. It
// never matches, even when both filters are empty.
bool Matches(const TWindowInfo& info, std::string_view className, std::string_view title) {
    return !info.ClassName.empty() && (className.empty() || SameTextNoCase(info.ClassName, className)) &&
           (title.empty() || SameTextNoCase(info.Title, title));
}

// Seconds decide first; nanoseconds count only on a tie.
bool Newer(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

}  // namespace

HWND FindWindow(std::string_view className, std::string_view title, const std::string& folder) {
    std::string dir;
    try {
        dir = MessageFolder(folder);
    } catch (const SpoolgateError&) { return 0; }
    DIR* d = ::opendir(dir.c_str());
    if (!d) return 0;
    HWND found = 0;
    timespec foundTime{};
    while (const dirent* entry = ::readdir(d)) {
        const HWND window = HandleOfInfoName(entry->d_name);
        if (window == 0) continue;
        TWindowInfo info;
        if (ProbeWindow(dir, window, &info) != TWindowState::Alive || !Matches(info, className, title)) continue;
        struct stat st {};
        // The stat fails when the window went away after the probe; that entry is skipped.
        if (::stat(WindowInfoName(dir, window).c_str(), &st) != 0) continue;
        // Keeps the most recently modified info file. On an equal time the larger handle wins, so
        // the result does not depend on readdir order.
        if (found == 0 || Newer(st.st_mtim, foundTime) ||
            (st.st_mtim.tv_sec == foundTime.tv_sec && st.st_mtim.tv_nsec == foundTime.tv_nsec && window > found)) {
            found = window;
            foundTime = st.st_mtim;
        }
    }
    ::closedir(d);
    return found;
}

bool IsWindow(HWND window, const std::string& folder) {
    // Out-of-range handles are refused before any file name is formed.
    if (window == 0 || window > kMaxWindowHandle) return false;
    try {
        return ProbeWindow(MessageFolder(folder), window) == TWindowState::Alive;
    } catch (const SpoolgateError&) { return false; }
}

bool PostMessage(HWND window, std::uint32_t msg, std::int64_t wParam, std::int64_t lParam, const std::string& folder) {
    if (window == 0 || window > kMaxWindowHandle) return false;
    std::string dir;
    try {
        dir = MessageFolder(folder);
    } catch (const SpoolgateError&) { return false; }
    sockaddr_un address{};
    socklen_t length = 0;
    if (!SocketAddress(WindowSocketName(dir, window), address, length)) return false;
    detail::UniqueFd sock(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!sock.Valid()) return false;
    int connected;
    // The socket is non-blocking, so a listener whose backlog is full makes connect fail at once
    // instead of waiting.
    do connected = ::connect(sock.Get(), reinterpret_cast<const sockaddr*>(&address), length);
    while (connected != 0 && errno == EINTR);
    if (connected != 0) {
        // No socket, or nobody listens on it: the window is gone unless its process still holds
        // it (it may be on its way out); what a dead one left is removed here.
        if (errno == ENOENT || errno == ECONNREFUSED) ProbeWindow(dir, window);
        return false;  // EAGAIN: the window's queue is full
    }
    TWireMessage record{};
    std::memcpy(record.Magic, kWireMagic, sizeof record.Magic);
    record.Msg = msg;
    record.WParam = wParam;
    record.LParam = lParam;
    ssize_t sent;
    // MSG_NOSIGNAL turns a receiver that closed meanwhile into an error instead of SIGPIPE. Only a
    // full-size send counts as posted.
    do sent = ::send(sock.Get(), &record, sizeof record, MSG_NOSIGNAL | MSG_DONTWAIT);
    while (sent < 0 && errno == EINTR);
    return sent == static_cast<ssize_t>(sizeof record);
}

}  // namespace sg
