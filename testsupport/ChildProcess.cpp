/*
 * Runs a program in a forked child with extra environment variables, stdin from /dev/null and
 * stdout and stderr written to logStem.out and logStem.err. A test then polls it, waits with a
 * timeout, kills it, reads its logs, and reads fields and inotify watches from /proc. Running
 * reaps with a non-blocking waitpid and caches the exit code in status_. WaitForExit, Kill and the
 * destructor all go through it, so the child is reaped only once. Run does the whole cycle in one
 * call.
 */
#include "testsupport/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace sg::test {

namespace {

// A file that cannot be opened gives an empty string.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

ChildProcess::ChildProcess(std::string program, std::vector<std::string> arguments,
                           std::vector<std::pair<std::string, std::string>> environment, std::string logStem)
    : logStem_(std::move(logStem)) {
    // argv[0] is the program path itself, then the arguments.
    std::vector<std::string> all{program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const std::string outPath = logStem_ + ".out";
    const std::string errPath = logStem_ + ".err";
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // Set only in the child after fork, replacing existing values, so the test's own
        // environment stays as it was.
        for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
        // As from a login shell, whatever the test runner left ignored: a program must not count
        // on a signal it did not set itself.
        ::signal(SIGXFSZ, SIG_DFL);
        // O_TRUNC: a new start with the same stem replaces the earlier logs.
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int none = ::open("/dev/null", O_RDONLY);
        // 127 is the child's exit code when redirection or execv fails; the parent sees it as an
        // ordinary exit code.
        if (out < 0 || err < 0 || none < 0) ::_exit(127);
        ::dup2(none, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
}

ChildProcess::~ChildProcess() { Kill(); }

void ChildProcess::Kill() {
    // Running reaps first, so a child that has ended is not signalled; SIGKILL then gets up to
    // five seconds to be reaped.
    if (Running()) {
        ::kill(pid_, SIGKILL);
        WaitForExit(std::chrono::seconds(5));
    }
}

std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds timeout) {
    // Polls Running every 10 ms; nullopt when the child still runs at the timeout.
    WaitUntil([this] { return !Running(); }, timeout, std::chrono::milliseconds(10));
    return status_;
}

bool ChildProcess::Running() {
    if (status_ || pid_ <= 0) return false;
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == 0) return true;
    // A normal exit keeps its code; a signal, including Kill's SIGKILL, or a waitpid error gives
    // -1.
    status_ = (done == pid_ && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
    return false;
}

// For a line such as "VmRSS:   1234 kB" and field "VmRSS:", stol skips the blanks and stops at "
// kB", giving 1234. A missing field or reaped process gives 0.
long ChildProcess::StatusKiB(const std::string& field) const {
    if (pid_ <= 0) return 0;
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
    }
    return 0;
}

int ChildProcess::InotifyWatchCount() const { return pid_ > 0 ? sg::test::InotifyWatchCount(pid_) : 0; }

int InotifyWatchCount(pid_t pid) {
    int count = 0;
    const std::filesystem::path proc = "/proc/" + std::to_string(pid);
    std::error_code error;
    for (const auto& fd : std::filesystem::directory_iterator(proc / "fd", error)) {
        std::error_code linkError;
        // Only inotify descriptors count; fdinfo has one "inotify wd:" line per watch.
        if (std::filesystem::read_symlink(fd.path(), linkError).string() != "anon_inode:inotify") continue;
        std::ifstream info(proc / "fdinfo" / fd.path().filename());
        for (std::string line; std::getline(info, line);) {
            if (line.rfind("inotify wd:", 0) == 0) ++count;
        }
    }
    return count;
}

std::string ChildProcess::Stdout() const { return ReadWhole(logStem_ + ".out"); }
std::string ChildProcess::Stderr() const { return ReadWhole(logStem_ + ".err"); }

int ChildProcess::Run(const std::string& program, const std::vector<std::string>& arguments,
                      const std::vector<std::pair<std::string, std::string>>& environment, const std::string& logStem,
                      std::string* out, std::string* err, std::chrono::milliseconds timeout) {
    ChildProcess child(program, arguments, environment, logStem);
    const std::optional<int> code = child.WaitForExit(timeout);
    if (out) *out = child.Stdout();
    if (err) *err = child.Stderr();
    // The logs are read before the throw, and the child's destructor then kills the process still
    // running.
    if (!code) throw std::runtime_error(program + " did not end in time: " + child.Stderr());
    return *code;
}

}  // namespace sg::test
