#pragma once

#include "base/files/TFileLock.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace sg::test {

// The lock of a file held by another program of the user (a child process that takes it and
// waits) until Release or the end of the scope, which ends that child whatever happened
// meanwhile: a failing test never leaves it behind.
class HeldFileLock {
public:
    explicit HeldFileLock(const std::filesystem::path& file) {
        int ready[2], done[2];
        if (::pipe(ready) != 0) return;
        if (::pipe(done) != 0) {
            ::close(ready[0]);
            ::close(ready[1]);
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(done[1]);
            int code = 0;
            try {
                // Let go (and its lock file removed) when the test closes its end of the pipe.
                TFileLock lock(file);
                char c = 1;
                if (::write(ready[1], &c, 1) != 1) code = 2;
                while (code == 0 && ::read(done[0], &c, 1) > 0) {}
            } catch (...) { code = 3; }
            ::_exit(code);
        }
        ::close(ready[1]);
        ::close(done[0]);
        done_ = done[1];
        char c = 0;
        held_ = pid_ > 0 && ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
    }
    ~HeldFileLock() { Release(); }
    HeldFileLock(const HeldFileLock&) = delete;
    HeldFileLock& operator=(const HeldFileLock&) = delete;

    // Whether the child has the lock.
    bool Held() const { return held_; }
    void Release() {
        if (done_ >= 0) ::close(done_);
        done_ = -1;
        if (pid_ <= 0) return;
        int status = 0;
        bool ended = false;
        for (int i = 0; i < 250 && !ended; ++i) {
            ended = ::waitpid(pid_, &status, WNOHANG) != 0;
            if (!ended) ::usleep(20000);
        }
        if (!ended) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
        pid_ = -1;
        held_ = false;
    }

private:
    pid_t pid_ = -1;
    int done_ = -1;
    bool held_ = false;
};

}  // namespace sg::test
