/*
 * Runs the installation's monitor once per Start, one run at a time, with each run numbered so it
 * gets its own monitor<n> output files. The error output of every finished run is collected under
 * a "--- monitor n" line. Kill and Forget drop the current child, while Stop asks it to end
 * through the installation.
 */
#include "testsupport/MonitorProcess.h"

#include <cassert>
#include <utility>

namespace sg::test {

ChildProcess& MonitorProcess::Start(const TEnvironment& extra, const std::vector<std::string>& wrapper) {
    assert(!Running() && "the monitor before runs still");
    Forget();
    // Wrapper words come first, and the first word becomes the program: {"w", "-x"} runs w with
    // "-x", the monitor and the settings switch. An empty wrapper runs the monitor itself.
    std::vector<std::string> arguments = wrapper;
    arguments.push_back(program_);
    arguments.push_back(installation_.SettingsSwitch());
    const std::string program = arguments.front();
    arguments.erase(arguments.begin());
    TEnvironment environment = installation_.Environment();
    // Extra variables follow the installation's own.
    environment.insert(environment.end(), extra.begin(), extra.end());
    const std::string run = std::to_string(++runs_);
    errors_ += "--- monitor " + run + "\n";
    current_ = std::make_unique<ChildProcess>(program, arguments, environment,
                                              (installation_.Root() / ("monitor" + run)).string());
    return *current_;
}

ChildProcess& MonitorProcess::StartPausedAt(const std::string& point, const std::filesystem::path& lockFile) {
    // The pause point and the lock file travel in one variable, joined by ":".
    return Start({{"SPOOLGATE_PAUSE_AT", point + ":" + lockFile.string()}});
}

void MonitorProcess::Kill() {
    if (!current_) return;
    current_->Kill();
    Forget();
}

std::optional<int> MonitorProcess::Stop(std::chrono::milliseconds timeout) {
    if (!current_) return std::nullopt;
    return installation_.StopMonitor(program_, *current_, timeout);
}

void MonitorProcess::Forget() {
    if (!current_) return;
    // The run's error output is kept before the child object is released.
    errors_ += current_->Stderr();
    current_.reset();
}

}  // namespace sg::test
