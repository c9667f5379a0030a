#include "testsupport/DroppingScheduler.h"

#include "platform/printing/CupsWaiting.h"
#include "testsupport/LoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace sg::test {

namespace {

// Starts a connect to the listener without waiting: the socket, or -1.
int StartConnect(const sockaddr_in& address) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the connect got its answer within the while.
bool Answered(int fd, int milliseconds) {
    pollfd connecting{fd, POLLOUT, 0};
    return ::poll(&connecting, 1, milliseconds) > 0;
}

}  // namespace

DroppingScheduler::DroppingScheduler() {
    // The shortest queue there is, never accepted from.
    sockaddr_in address{};
    listener_ = ListenOnLoopback(0, address, "the dropping scheduler");
    port_ = ntohs(address.sin_port);
    // Connections wait in the queue until one is left without an answer: from then on the queue
    // is full, and every request is dropped.
    for (int tries = 0; tries < 16; ++tries) {
        const int fd = StartConnect(address);
        if (fd < 0) break;
        queued_.push_back(fd);
        if (!Answered(fd, 200)) return;
    }
    for (int fd : queued_) ::close(fd);
    ::close(listener_);
    throw std::runtime_error("the dropping scheduler's listen queue does not fill");
}

DroppingScheduler::~DroppingScheduler() {
    for (int fd : queued_) ::close(fd);
    ::close(listener_);
    // The calls it left unanswered end now that it is gone, before the test goes on (or its process
    // ends under them).
    WaitForCupsCalls(std::chrono::seconds(kCupsSilenceLimitSeconds + 2));
}

std::string DroppingScheduler::Address() const { return "127.0.0.1:" + std::to_string(port_); }

bool DroppingScheduler::Connecting(pid_t pid) const {
    // The sockets the process holds, by inode: "socket:[inode]". Those that fill the queue are
    // left out: a child of ours holds them too, from its fork to its exec.
    std::set<std::string> sockets;
    std::error_code error;
    const std::filesystem::path fds = "/proc/" + std::to_string(pid) + "/fd";
    for (const auto& fd : std::filesystem::directory_iterator(fds, error)) {
        const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
        if (target.rfind("socket:[", 0) == 0) sockets.insert(target.substr(8, target.size() - 9));
    }
    for (int fd : queued_) {
        struct stat st {};
        if (::fstat(fd, &st) == 0) sockets.erase(std::to_string(st.st_ino));
    }
    // A line of the kernel's table: number, local and remote address, state, queues, timer,
    // retransmits, uid, time-out, inode. A connect waiting for its answer is in state 02 (SYN_SENT).
    char remote[16];
    std::snprintf(remote, sizeof remote, "0100007F:%04X", static_cast<unsigned>(port_));
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);  // the heading
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string number, local, peer, state, queues, timer, retransmits, uid, timeout, inode;
        fields >> number >> local >> peer >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
        if (peer == remote && state == "02" && sockets.count(inode) != 0) return true;
    }
    return false;
}

}  // namespace sg::test
