#pragma once

#include "testsupport/ChildProcess.h"
#include "testsupport/MonitorInstallation.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sg::test {

// The real monitor of an installation as a test runs it, once or again and again: started with
// the installation's settings file and environment (and variables of the test's own, or under a
// wrapper program), killed as a crash would end it, or asked to end as a user does (-U). The error
// output of every run is kept, each after a line that numbers the run, so that a test's messages
// tell what all the monitors said. The destructor kills a monitor that still runs.
class MonitorProcess {
public:
    using TEnvironment = MonitorInstallation::TEnvironment;

    // program: the monitor's program file (the tests' build defines it).
    MonitorProcess(const MonitorInstallation& installation, std::string program)
        : installation_(installation), program_(std::move(program)) {}
    MonitorProcess(const MonitorProcess&) = delete;
    MonitorProcess& operator=(const MonitorProcess&) = delete;

    // Starts a monitor; the one before must have ended (Kill or Stop). extra joins the
    // installation's environment; a wrapper (a program and its arguments) runs the monitor. Its
    // output files are named "monitor<run>" under the installation's root.
    ChildProcess& Start(const TEnvironment& extra = {}, const std::vector<std::string>& wrapper = {});
    // The same, waiting at the pause point for the shared lock on lockFile (SPOOLGATE_PAUSE_AT).
    ChildProcess& StartPausedAt(const std::string& point, const std::filesystem::path& lockFile);
    // Ends the monitor at once (SIGKILL); nothing happens when none was started.
    void Kill();
    // Asks the monitor to end (-U) and waits for it at most the timeout: its exit code, nullopt
    // when it still runs or ended by a signal.
    std::optional<int> Stop(std::chrono::milliseconds timeout);

    // Whether a monitor was started since the last kill (it may have ended since).
    bool Started() const { return current_ != nullptr; }
    // The monitor last started (Started() first).
    ChildProcess* operator->() const { return current_.get(); }
    bool Running() const { return current_ && current_->Running(); }
    // Whether it watches every print folder and its "KTISKU/" within the time-out.
    bool WaitWatching(std::chrono::milliseconds timeout) const {
        return current_ && installation_.WaitWatching(*current_, timeout);
    }
    // What the monitors of all runs wrote to their error output so far.
    std::string Errors() const { return errors_ + (current_ ? current_->Stderr() : std::string()); }

private:
    // The monitor that ran last has ended: its error output joins the earlier runs'.
    void Forget();

    const MonitorInstallation& installation_;
    std::string program_;
    std::unique_ptr<ChildProcess> current_;
    std::string errors_;
    int runs_ = 0;
};

}  // namespace sg::test
