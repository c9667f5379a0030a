#pragma once

// Child processes of the platform tests, forked to run a function and driven through pipes.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

namespace sg::test {

// Generous: only a broken program waits this long.
constexpr int kPatienceMs = 10000;

// Reads one byte from fd within kPatienceMs; false on time-out or end of file.
inline bool ReadByte(int fd, char& c) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, kPatienceMs) <= 0) return false;
    return ::read(fd, &c, 1) == 1;
}

// A child process running body. The child can tell the parent it is ready (with one byte of
// news) and wait until the parent lets it go; it ends with body's result.
class ForkedChild {
public:
    struct Channel {
        int ToParent;
        int FromParent;
        void Ready(char news = 'R') const { [[maybe_unused]] auto n = ::write(ToParent, &news, 1); }
        bool WaitRelease() const {
            char c;
            return ReadByte(FromParent, c);
        }
    };

    explicit ForkedChild(const std::function<int(const Channel&)>& body) {
        int up[2], down[2];
        if (::pipe(up) != 0 || ::pipe(down) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("fork");
        if (pid_ == 0) {
            ::close(up[0]);
            ::close(down[1]);
            int result = 99;
            try {
                result = body(Channel{up[1], down[0]});
            } catch (...) {}
            ::_exit(result);
        }
        ::close(up[1]);
        ::close(down[0]);
        fromChild_ = up[0];
        toChild_ = down[1];
    }
    ~ForkedChild() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(fromChild_);
        ::close(toChild_);
    }
    ForkedChild(const ForkedChild&) = delete;
    ForkedChild& operator=(const ForkedChild&) = delete;

    pid_t Pid() const { return pid_; }
    // The child's news byte, or 0 when it sent none in time.
    char WaitReady() const {
        char c = 0;
        return ReadByte(fromChild_, c) ? c : 0;
    }
    void Release() const {
        const char c = 'G';
        [[maybe_unused]] auto n = ::write(toChild_, &c, 1);
    }
    // The child's exit code; -1 when it did not end normally.
    int Wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void Kill() {
        ::kill(pid_, SIGKILL);
        Wait();
    }

private:
    pid_t pid_ = -1;
    int fromChild_ = -1;
    int toChild_ = -1;
    bool reaped_ = false;
};

}  // namespace sg::test
