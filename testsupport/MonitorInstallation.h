#pragma once

#include "testsupport/ChildProcess.h"
#include "testsupport/MonitorSettingsFile.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sg::test {

// A private installation for runs of the real programs under root: print folders with their
// "KTISKU/", the PDF folder "PDF/", a home and a runtime folder of their own, and the settings
// file of WriteMonitorSettings. The programs are given by their file names (the tests' build
// defines them), so that one installation serves the monitor, Jobfeed and the benchmarks.
class MonitorInstallation {
public:
    using TEnvironment = std::vector<std::pair<std::string, std::string>>;

    MonitorInstallation(std::filesystem::path root, std::vector<std::string> folders)
        : root_(std::move(root)), folders_(std::move(folders)) {
        namespace fs = std::filesystem;
        for (const char* sub : {"home", "run", "PDF"}) fs::create_directories(root_ / sub);
        for (const std::string& folder : folders_) fs::create_directories(root_ / folder / "KTISKU");
        fs::permissions(root_ / "run", fs::perms::owner_all, fs::perm_options::replace);
        WriteMonitorSettings(root_, folders_);
    }

    const std::filesystem::path& Root() const { return root_; }
    std::filesystem::path Spool(const std::string& folder, const std::string& name) const {
        return root_ / folder / "KTISKU" / name;
    }
    std::filesystem::path PdfFolder() const { return root_ / "PDF"; }
    // The monitor's own room in the installation's runtime folder, where its lock and its job
    // journal live: made private as the monitor makes it, so that a test can lay records there
    // before the monitor starts.
    std::filesystem::path MonitorRoom() const {
        namespace fs = std::filesystem;
        const fs::path room = root_ / "run/spoolgate";
        fs::create_directories(room);
        fs::permissions(room, fs::perms::owner_all, fs::perm_options::replace);
        return room;
    }
    // The settings file written again: the print folders print on the printer (a CUPS queue), or
    // those named in folderPrinters on their own, with a pass every delay seconds (see
    // WriteMonitorSettings).
    std::filesystem::path WriteSettings(const std::string& printer, int delay,
                                        const std::map<std::string, std::string>& folderPrinters = {}) const {
        return WriteMonitorSettings(root_, folders_, printer, delay, folderPrinters);
    }

    // A variable that every run of the programs gets from now on (a scheduler of the test's own).
    void AddToEnvironment(std::string name, std::string value) {
        extra_.emplace_back(std::move(name), std::move(value));
    }
    // runtime: another runtime folder than the installation's own (another session of the user).
    TEnvironment Environment(const std::filesystem::path& runtime = {}) const {
        TEnvironment environment{{"QT_QPA_PLATFORM", "offscreen"},
                                 {"HOME", (root_ / "home").string()},
                                 {"XDG_RUNTIME_DIR", (runtime.empty() ? root_ / "run" : runtime).string()}};
        environment.insert(environment.end(), extra_.begin(), extra_.end());
        return environment;
    }
    std::string SettingsSwitch() const { return "-I=" + (root_ / "SPOOLGATE.INI").string(); }

    // The monitor, started; logStem names its output files under root.
    std::unique_ptr<ChildProcess> StartMonitor(const std::string& program, const std::string& logStem = "monitor",
                                               const std::filesystem::path& runtime = {}) const {
        return std::make_unique<ChildProcess>(program, std::vector<std::string>{SettingsSwitch()}, Environment(runtime),
                                              (root_ / logStem).string());
    }
    // Whether the monitor watches every print folder and its "KTISKU/" (so that a file dropped now
    // is seen at once) within the time-out.
    bool WaitWatching(const ChildProcess& monitor, std::chrono::milliseconds timeout) const {
        const int watches = static_cast<int>(2 * folders_.size());
        return WaitUntil([&] { return monitor.InotifyWatchCount() >= watches; }, timeout);
    }
    // Asks the running monitor to end (-U) and waits for it at most the timeout: its exit code,
    // nullopt when it still runs or ended by a signal.
    std::optional<int> StopMonitor(const std::string& program, ChildProcess& monitor,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(60)) const {
        ChildProcess::Run(program, {"-U"}, Environment(), (root_ / "closer").string());
        return monitor.WaitForExit(timeout);
    }

private:
    std::filesystem::path root_;
    std::vector<std::string> folders_;
    TEnvironment extra_;
};

}  // namespace sg::test
