/*
 * Starts programs with posix_spawn and collects their exit codes. StartProcess is the single
 * starting point. The caller then waits, polls, or hands the pid to a detached thread that reaps
 * it, so a finished child does not stay a zombie. A normal exit gives its code, death by a signal
 * gives 128 plus the signal number, and anything else gives -1.
 */
#include "base/process/Process.h"

#include "base/files/FileErrors.h"
#include "base/files/PathNames.h"
#include "base/process/CommandLine.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <thread>

extern char** environ;

namespace sg {
namespace {

// Owns the spawn attributes and file actions for one start.
class SpawnSetup {
public:
    // An empty workingDir leaves the child in the caller's directory. quietErrors points the
    // child's standard error at /dev/null.
    SpawnSetup(const std::string& workingDir, bool quietErrors) {
        ::posix_spawnattr_init(&attr_);
        ::posix_spawn_file_actions_init(&actions_);
        // The child starts with every signal at its default and none blocked, whatever we set.
        sigset_t all, none;
        sigfillset(&all);
        // SIGKILL and SIGSTOP cannot be caught or reset, so they are left out of the set restored
        // to default.
        sigdelset(&all, SIGKILL);
        sigdelset(&all, SIGSTOP);
        sigemptyset(&none);
        ::posix_spawnattr_setsigdefault(&attr_, &all);
        ::posix_spawnattr_setsigmask(&attr_, &none);
        ::posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        if (!workingDir.empty()) ::posix_spawn_file_actions_addchdir_np(&actions_, workingDir.c_str());
        if (quietErrors) ::posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    ~SpawnSetup() {
        ::posix_spawn_file_actions_destroy(&actions_);
        ::posix_spawnattr_destroy(&attr_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    const posix_spawnattr_t* Attr() const { return &attr_; }
    const posix_spawn_file_actions_t* Actions() const { return &actions_; }

private:
    posix_spawnattr_t attr_;
    posix_spawn_file_actions_t actions_;
};

// True only for a regular file the caller may execute; a directory or a data file goes to the
// desktop opener instead.
bool IsProgramFile(const std::string& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(file.c_str(), X_OK) == 0;
}

}  // namespace

pid_t StartProcess(const TProcessCommand& command, const std::string& workingDir) {
    if (command.Program.empty()) throw IoError(Utf8ToAnsi("Program pro spuštění není zadán"), {});
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(command.Program.c_str()));
    for (const std::string& arg : command.Arguments) argv.push_back(const_cast<char*>(arg.c_str()));
    // argv must end in a null pointer. Its entries point into the command's strings, which stay
    // alive through the spawn call.
    argv.push_back(nullptr);

    SpawnSetup setup(workingDir, command.QuietErrors);
    pid_t pid = 0;
    // A name without a slash is looked up in PATH; "./x" or "/usr/bin/x" is run as given.
    const bool search = command.Program.find('/') == std::string::npos;
    const int err =
        search ? ::posix_spawnp(&pid, command.Program.c_str(), setup.Actions(), setup.Attr(), argv.data(), environ)
               : ::posix_spawn(&pid, command.Program.c_str(), setup.Actions(), setup.Attr(), argv.data(), environ);
    if (err != 0) throw detail::FileError("Nelze spustit program [%s]", command.Program, err);
    return pid;
}

int WaitForProcess(pid_t pid) {
    int status = 0;
    // A wait interrupted by a signal is retried; any other failure raises.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            throw IoError(Format(Utf8ToAnsi("Nelze čekat na ukončení procesu %d").c_str(), pid), {}, errno);
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // Example: a child killed by SIGTERM (15) gives 143.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

void StartDetachedProcess(const TProcessCommand& command, const std::string& workingDir) {
    ReapInBackground(StartProcess(command, workingDir));
}

std::optional<int> PollProcess(pid_t pid) {
    int status = 0;
    pid_t done = 0;
    while ((done = ::waitpid(pid, &status, WNOHANG)) < 0 && errno == EINTR) {}
    // 0 means the child is still running; a failure other than EINTR also gives nullopt.
    if (done != pid) return std::nullopt;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

void ReapInBackground(pid_t pid) {
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    }).detach();
}

std::optional<int> WaitForProcessAWhile(pid_t pid, std::chrono::milliseconds limit, const std::function<void()>& pump) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (const std::optional<int> code = PollProcess(pid)) return code;
        if (pump) pump();
        // Polls every 10 ms, calling pump between polls so the caller can do its own work while it
        // waits.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A last poll after the deadline catches a child that ended during the final sleep. A child
    // still running goes to a reaping thread, so the caller must not wait on the pid again.
    if (const std::optional<int> code = PollProcess(pid)) return code;
    ReapInBackground(pid);
    return std::nullopt;
}

TProcessCommand DesktopOpenerCommand(const std::string& target) {
    TProcessCommand command{"xdg-open", {target}};
    command.QuietErrors = true;
    return command;
}

TProcessCommand OpenFileCommand(const std::string& file, const std::string& parameters) {
    // The opener by the file's absolute name: it takes "-..." for an option and "x:..." for a link.
    if (!IsProgramFile(file)) return DesktopOpenerCommand(ExpandFileName(file));
    TProcessCommand command{file, {}};
    std::string param;
    std::size_t pos = 0;
    while (true) {
        // Parameters are split by the command-line rules with quotes dropped, each one becoming a
        // separate argv entry.
        pos = GetParamStr(parameters, pos, param);
        if (param.empty()) break;
        command.Arguments.push_back(param);
    }
    return command;
}

// Reports only whether the start succeeded; the program's own outcome is never seen.
bool ExecuteFile(const std::string& file, const std::string& parameters, const std::string& directory) {
    try {
        StartDetachedProcess(OpenFileCommand(file, parameters), directory);
        return true;
    } catch (const IoError&) { return false; }
}

}  // namespace sg
