#include "testsupport/SilentScheduler.h"

#include "platform/printing/CupsWaiting.h"
#include "testsupport/LoopbackListener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace sg::test {

SilentScheduler::SilentScheduler(std::function<void()> onConnection, bool hangUp)
    : onConnection_(std::move(onConnection)), hangUp_(hangUp) {
    sockaddr_in address{};
    listener_ = ListenOnLoopback(16, address, "the silent scheduler");
    if (::pipe2(stop_, O_CLOEXEC) != 0) {
        const std::string why = std::strerror(errno);
        ::close(listener_);
        throw std::runtime_error("no pipe for the silent scheduler: " + why);
    }
    port_ = ntohs(address.sin_port);
    holder_ = std::thread([this] { Hold(); });
}

SilentScheduler::~SilentScheduler() {
    const char c = 'q';
    [[maybe_unused]] const auto n = ::write(stop_[1], &c, 1);
    holder_.join();
    for (int fd : held_) ::close(fd);
    ::close(listener_);
    ::close(stop_[0]);
    ::close(stop_[1]);
    // The calls it left unanswered end now that it is gone, before the test goes on (or its process
    // ends under them).
    WaitForCupsCalls(std::chrono::seconds(kCupsSilenceLimitSeconds + 2));
}

std::string SilentScheduler::Address() const { return "127.0.0.1:" + std::to_string(port_); }

void SilentScheduler::Hold() {
    for (;;) {
        pollfd fds[2] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if ((fds[1].revents & POLLIN) != 0) return;
        if ((fds[0].revents & POLLIN) != 0) {
            // Taken and kept open: the client waits for an answer that never comes.
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            if (onConnection_) onConnection_();
            if (hangUp_) {
                // The request read, as far as it came within a while, and no answer.
                pollfd request{fd, POLLIN, 0};
                char bytes[4096];
                if (::poll(&request, 1, 5000) > 0) { [[maybe_unused]] const auto n = ::read(fd, bytes, sizeof bytes); }
                ::close(fd);
                continue;
            }
            held_.push_back(fd);
        }
    }
}

}  // namespace sg::test
