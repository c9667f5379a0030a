#pragma once

// Helpers of the platform tests: a private folder per test, and child processes driven through
// pipes.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

namespace sg::test {

// Generous: only a broken program waits this long.
constexpr int kPatienceMs = 10000;

// A folder of its own for each test, mode 0700, removed afterwards.
class TPrivateFolder {
public:
    TPrivateFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("sg-platform-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        ::chmod(path_.c_str(), 0700);
    }
    ~TPrivateFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& Path() const { return path_; }
    // The folder as the message layer takes it: with a trailing "/".
    std::string Dir() const { return path_.string() + "/"; }

private:
    std::filesystem::path path_;
};

// Reads one byte from fd within kPatienceMs; false on time-out or end of file.
inline bool ReadByte(int fd, char& c) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, kPatienceMs) <= 0) return false;
    return ::read(fd, &c, 1) == 1;
}

// A child process running body. The child can tell the parent it is ready (with one byte of
// news) and wait until the parent lets it go; it ends with body's result.
class TChildProcess {
public:
    struct TChannel {
        int ToParent;
        int FromParent;
        void Ready(char news = 'R') const { [[maybe_unused]] auto n = ::write(ToParent, &news, 1); }
        bool WaitRelease() const {
            char c;
            return ReadByte(FromParent, c);
        }
    };

    explicit TChildProcess(const std::function<int(const TChannel&)>& body) {
        int up[2], down[2];
        if (::pipe(up) != 0 || ::pipe(down) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("fork");
        if (pid_ == 0) {
            ::close(up[0]);
            ::close(down[1]);
            int result = 99;
            try {
                result = body(TChannel{up[1], down[0]});
            } catch (...) {}
            ::_exit(result);
        }
        ::close(up[1]);
        ::close(down[0]);
        fromChild_ = up[0];
        toChild_ = down[1];
    }
    ~TChildProcess() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(fromChild_);
        ::close(toChild_);
    }
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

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
