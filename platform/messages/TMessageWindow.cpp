/*
 * Creates and runs one message window. The constructor claims a random handle by binding its
 * socket name, publishes a locked info file, and registers the listener with an epoll instance.
 * ReadMessages drains that epoll set without waiting. When the listener is ready it calls
 * AcceptConnections, which checks each peer and either reads its single record at once or parks
 * the connection in pending_. When a parked connection is ready it calls ReadRecord and then
 * DropPending. pending_ and the epoll set change together, so each parked descriptor is registered
 * exactly once.
 */
#include "platform/messages/TMessageWindow.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>

#include "base/SpoolgateError.h"
#include "base/files/FileErrors.h"
#include "base/text/Ansi.h"
#include "platform/messages/PeerCredentials.h"
#include "platform/messages/WindowFiles.h"

namespace sg {
namespace {

using namespace detail;

// Connections accepted before their record arrived; more than this and the oldest is dropped, so
// that a process that connects and never writes cannot pile up descriptors.
constexpr size_t kMaxPending = 32;
// Connections taken in one call, so that a flood cannot hold the caller's thread.
constexpr int kMaxAcceptsPerRead = 256;
// How many random handles the constructor tries before it gives up with EADDRINUSE.
constexpr int kHandleAttempts = 64;

// Draws a handle in 1..kMaxWindowHandle, so it is never 0, which means no window. Each thread
// seeds its own engine once, mixing random_device with the process id and the clock so that
// processes started together still draw apart.
HWND RandomHandle() {
    static thread_local std::mt19937 engine{
        std::random_device{}() ^ static_cast<unsigned>(::getpid()) ^
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())};
    return std::uniform_int_distribution<HWND>(1, kMaxWindowHandle)(engine);
}

// Resumes after short writes and retries on EINTR. A write that returns 0 counts as failure, so
// the loop cannot spin.
bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

TMessageWindow::TMessageWindow(std::string className, std::string title, const std::string& folder)
    : folder_(MessageFolder(folder)), className_(std::move(className)), title_(std::move(title)) {
    // Nothing is created for a bad name. NUL bytes are refused because EncodeWindowInfo ends the
    // class and the title with NUL.
    if (className_.empty() || className_.find('\0') != std::string::npos || title_.find('\0') != std::string::npos)
        throw SpoolgateError(Utf8ToAnsi("Neplatný název třídy nebo titulek okna"));

    // Non-blocking, so that accept4 in AcceptConnections returns EAGAIN instead of waiting.
    listener_.Reset(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!listener_.Valid()) throw FileError("Nelze vytvořit okno zpráv v [%s]", folder_, errno);

    // Binding takes the handle: the name of a socket cannot be bound twice.
    for (int attempt = 0; handle_ == 0; ++attempt) {
        if (attempt == kHandleAttempts) throw FileError("Nelze vytvořit okno zpráv v [%s]", folder_, EADDRINUSE);
        const HWND candidate = RandomHandle();
        const std::string path = WindowSocketName(folder_, candidate);
        sockaddr_un address{};
        socklen_t length = 0;
        if (!SocketAddress(path, address, length)) throw FileError("Cesta [%s] je příliš dlouhá", path, 0);
        // bind creates the socket file. EADDRINUSE means another entry already owns that number.
        if (::bind(listener_.Get(), reinterpret_cast<const sockaddr*>(&address), length) == 0) {
            handle_ = candidate;
        } else if (errno == EADDRINUSE) {
            ProbeWindow(folder_, candidate);  // removes what a dead window left; we go on elsewhere
        } else {
            throw FileError("Nelze vytvořit okno zpráv [%s]", path, errno);
        }
    }

    // From here the socket file exists, so every failure below must remove it. The catch block
    // unlinks all three names, whichever of them exist yet.
    const std::string socketName = WindowSocketName(folder_, handle_);
    const std::string newName = WindowNewInfoName(folder_, handle_);
    try {
        if (::listen(listener_.Get(), SOMAXCONN) != 0)
            throw FileError("Nelze vytvořit okno zpráv [%s]", socketName, errno);

        ::unlink(newName.c_str());  // the handle is ours: a leftover of a crashed start may go
        // O_EXCL with O_NOFOLLOW refuses to open through anything left under the .new name; the
        // unlink above makes room for it.
        info_.Reset(::open(newName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!info_.Valid()) throw FileError("Nelze vytvořit soubor [%s]", newName, errno);
        // The lock is taken before the file gets its final name, so ProbeWindow can never find an
        // unlocked .wnd of a living window and delete it.
        if (::flock(info_.Get(), LOCK_EX | LOCK_NB) != 0) throw FileError("Soubor [%s] nelze zamknout", newName, errno);
        if (!WriteAll(info_.Get(), EncodeWindowInfo({className_, title_})))
            throw FileError("Nelze zapsat soubor [%s]", newName, errno);
        // The renamed file keeps our lock: the window becomes visible complete and alive.
        if (::rename(newName.c_str(), WindowInfoName(folder_, handle_).c_str()) != 0)
            throw FileError("Nelze vytvořit soubor [%s]", WindowInfoName(folder_, handle_), errno);

        // One descriptor gathers the listener and every parked connection, so Fd() and
        // WaitForMessages need watch only it.
        epoll_.Reset(::epoll_create1(EPOLL_CLOEXEC));
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = listener_.Get();
        if (!epoll_.Valid() || ::epoll_ctl(epoll_.Get(), EPOLL_CTL_ADD, listener_.Get(), &event) != 0)
            throw FileError("Nelze vytvořit okno zpráv [%s]", socketName, errno);
    } catch (...) {
        ::unlink(WindowInfoName(folder_, handle_).c_str());
        ::unlink(newName.c_str());
        ::unlink(socketName.c_str());
        // Members already opened are closed by their own destructors as the constructor unwinds,
        // which also releases the lock.
        throw;
    }
}

// Members are destroyed after this body in reverse order: pending_, then epoll_, then info_. The
// lock therefore goes only after both names are removed.
TMessageWindow::~TMessageWindow() {
    // Out of sight first, then unreachable; closing the file at the end drops the lock.
    ::unlink(WindowInfoName(folder_, handle_).c_str());
    ::unlink(WindowSocketName(folder_, handle_).c_str());
}

std::vector<TWindowMessage> TMessageWindow::ReadMessages() {
    std::vector<TWindowMessage> out;
    // Room for every parked connection (at most kMaxPending) plus the listener.
    epoll_event events[kMaxPending + 1];
    int n;
    // Timeout 0 makes this a snapshot. Any error other than EINTR leaves n negative, so the loop
    // does nothing and the result is empty.
    do n = ::epoll_wait(epoll_.Get(), events, static_cast<int>(std::size(events)), 0);
    while (n < 0 && errno == EINTR);
    for (int i = 0; i < n; ++i) {
        const int fd = events[i].data.fd;
        if (fd == listener_.Get()) {
            AcceptConnections(out);
            continue;
        }
        // Looked up rather than assumed: a connection dropped earlier in this call, when
        // AcceptConnections made room, may still have an event in the array.
        auto it = std::find_if(pending_.begin(), pending_.end(), [fd](const TPending& p) { return p.Fd.Get() == fd; });
        // True means the connection is finished, so it is removed; false keeps it parked until its
        // record arrives.
        if (it != pending_.end() && ReadRecord(fd, it->Pid, out)) DropPending(fd);
    }
    return out;
}

// The epoll descriptor polls readable while any descriptor in its set has input. False on timeout
// or on an error other than EINTR.
bool TMessageWindow::WaitForMessages(int timeoutMs) const {
    pollfd p{epoll_.Get(), POLLIN, 0};
    int n;
    do n = ::poll(&p, 1, timeoutMs);
    while (n < 0 && errno == EINTR);
    return n > 0;
}

void TMessageWindow::AcceptConnections(std::vector<TWindowMessage>& out) {
    const uid_t self = ::geteuid();
    // Connections beyond the limit stay queued and keep the listener readable for the next
    // ReadMessages.
    for (int i = 0; i < kMaxAcceptsPerRead; ++i) {
        detail::UniqueFd conn(::accept4(listener_.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!conn.Valid()) {
            // These skip to the next accept but still use up one of the iterations.
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;  // EAGAIN: nothing more waits
        }
        ucred peer{};
        socklen_t length = sizeof peer;
        if (::getsockopt(conn.Get(), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || !PeerMayPost(peer, self))
            continue;  // closed unread
        // The record is tried at once, since it may already be there. A finished connection is
        // closed when conn goes out of scope.
        if (ReadRecord(conn.Get(), peer.pid, out)) continue;

        // Making room first keeps pending_ within kMaxPending, matching the event array in
        // ReadMessages.
        if (pending_.size() >= kMaxPending) DropPending(pending_.front().Fd.Get());
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = conn.Get();
        // When registration fails the connection is not parked, and conn closes it.
        if (::epoll_ctl(epoll_.Get(), EPOLL_CTL_ADD, conn.Get(), &event) != 0) continue;
        pending_.push_back({std::move(conn), peer.pid});
    }
}

// Takes one datagram of the connection. Only one of exactly sizeof(TWireMessage) bytes with the
// wire magic becomes a message, tagged with the SO_PEERCRED pid. Every outcome except EAGAIN
// returns true: end of file, an error, a wrong length or wrong magic all finish the connection.
bool TMessageWindow::ReadRecord(int fd, pid_t pid, std::vector<TWindowMessage>& out) {
    // One byte more than a record: a longer record then shows as a wrong length.
    char buffer[sizeof(TWireMessage) + 1];
    ssize_t n;
    do n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    while (n < 0 && errno == EINTR);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
    if (n == static_cast<ssize_t>(sizeof(TWireMessage))) {
        TWireMessage record;
        // Copied out of the char buffer instead of cast, so the 64-bit fields need no alignment.
        std::memcpy(&record, buffer, sizeof record);
        if (std::memcmp(record.Magic, kWireMagic, sizeof record.Magic) == 0)
            out.push_back({record.Msg, record.WParam, record.LParam, pid});
    }
    return true;
}

// Removes the descriptor from the epoll set while it is still open, then erases its entry, whose
// UniqueFd closes it. An fd not in pending_ leaves pending_ unchanged.
void TMessageWindow::DropPending(int fd) {
    ::epoll_ctl(epoll_.Get(), EPOLL_CTL_DEL, fd, nullptr);
    std::erase_if(pending_, [fd](const TPending& p) { return p.Fd.Get() == fd; });  // closes it
}

}  // namespace sg
