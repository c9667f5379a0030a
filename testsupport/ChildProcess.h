#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sg::test {

// One of our programs run by a test: its arguments and extra environment, its standard output
// and error captured into files, its exit status. The destructor kills it when it still runs.
class ChildProcess {
public:
    ChildProcess(std::string program, std::vector<std::string> arguments,
                 std::vector<std::pair<std::string, std::string>> environment, std::string logStem);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The exit code once it ended within the timeout; nullopt while it runs (or was signalled: -1).
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
    bool Running();
    pid_t Pid() const { return pid_; }
    // Ends it at once (SIGKILL), as a crash or an out-of-memory kill would, and waits for it.
    void Kill();
    // How many inotify watches the program holds now: tells when it has set up its folder watches.
    int InotifyWatchCount() const;
    // The largest resident set size it has had so far (the kernel's VmHWM), in KiB; 0 when gone.
    long PeakMemoryKiB() const { return StatusKiB("VmHWM:"); }
    // The resident set size it has now (the kernel's VmRSS), in KiB; 0 when gone.
    long MemoryKiB() const { return StatusKiB("VmRSS:"); }
    std::string Stdout() const;
    std::string Stderr() const;

    // Runs a program to its end (at most the timeout) and answers its exit code.
    static int Run(const std::string& program, const std::vector<std::string>& arguments,
                   const std::vector<std::pair<std::string, std::string>>& environment, const std::string& logStem,
                   std::string* out = nullptr, std::string* err = nullptr,
                   std::chrono::milliseconds timeout = std::chrono::seconds(60));

private:
    // A figure in KiB of the kernel's status of the process, by its field ("VmHWM:").
    long StatusKiB(const std::string& field) const;

    pid_t pid_ = -1;
    std::optional<int> status_;
    std::string logStem_;
};

// How many inotify watches the process holds now (this one: getpid()).
int InotifyWatchCount(pid_t pid);

// Polls until the condition holds or the timeout passes; answers whether it held.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds step = std::chrono::milliseconds(25));

}  // namespace sg::test

#include "testsupport/ChildProcess.inl"
