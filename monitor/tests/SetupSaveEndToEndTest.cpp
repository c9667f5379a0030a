// The real Spoolgate and Jobtuner of one installation: settings saved in a Jobtuner started by
// hand reach the running monitor, by a reload where Jobtuner finds the monitor's window, by a
// restart where it was given no window, whether the monitor's own window is shown or not. The
// monitor runs on a real X server with a tray, as on a desktop, its icon in the tray.
#include "platform/messages/WindowMessages.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/MonitorInstallation.h"
#include "testsupport/MonitorSettingsFile.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/SkipRules.h"
#include "testsupport/WindowDriver.h"
#include "testsupport/XSession.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace sg {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::ChildProcess;
using test::WaitUntil;

// The live processes started from the program file (by that name).
std::vector<pid_t> ProcessesOf(const fs::path& program) {
    std::vector<pid_t> found;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code error;
        const fs::path exe = fs::read_symlink(entry.path() / "exe", error);
        if (error || exe != program) continue;
        // A zombie has no program any more; one that is ending still counts.
        found.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return found;
}

// One installation folder holding both programs and the default settings file beside them.
class SetupSave : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string why = test::XSession::UnavailableReason(); !why.empty()) SG_SKIP_MISSING_TOOL() << why;
        x_ = std::make_unique<test::XSession>(dir_.Root() / "x");
        x_->StartTray();
        installation_ = std::make_unique<test::MonitorInstallation>(dir_.Root(), std::vector<std::string>{"prodej"});
        for (const char* program : {"spoolgate", "jobtuner"}) {
            const fs::path built = std::string(program) == "spoolgate" ? SG_SPOOLGATE_PROGRAM : SG_JOBTUNER_PROGRAM;
            std::error_code linked;
            fs::create_hard_link(built, dir_.Root() / program, linked);
            if (linked) fs::copy_file(built, dir_.Root() / program);
        }
    }
    void TearDown() override {
        // Whichever monitor runs now, the first or the one Jobtuner started, ends on -U.
        if (installation_) {
            ChildProcess::Run(Spoolgate(), {"-U"}, installation_->Environment(), dir_ / "closer");
            WaitUntil([&] { return ProcessesOf(Spoolgate()).empty(); }, 30s);
        }
        x_.reset();
        if (HasFailure()) dir_.Keep();
    }
    std::string Spoolgate() const { return (dir_.Root() / "spoolgate").string(); }
    // The installation's environment on the X display.
    test::MonitorInstallation::TEnvironment OnScreen() const {
        auto environment = installation_->Environment();
        for (const auto& variable : x_->Environment()) environment.push_back(variable);
        return environment;
    }
    // Whether the monitor's window shows (a window of its process larger than a tray icon).
    bool WindowShows(const ChildProcess& monitor) const {
        for (unsigned long id : x_->WindowsOf(monitor.Pid())) {
            const auto window = x_->Window(id);
            if (window && window->Viewable && window->Width > 64) return true;
        }
        return false;
    }

    test::ScratchFolder dir_{"setup-save"};
    std::unique_ptr<test::XSession> x_;
    std::unique_ptr<test::MonitorInstallation> installation_;
};

TEST_F(SetupSave, ReachesTheMonitorWhateverWindowItShows) {
    struct Case {
        const char* How;
        std::vector<std::string> Arguments;  // Jobtuner's
        bool ShowWindow;
        bool Restarts;
    };
    const Case cases[] = {
        {"found by its window, window shown", {}, true, false},
        {"started on the settings file, window hidden", {"-I=SPOOLGATE.INI"}, false, true},
        {"started on the settings file, window shown", {"-I=SPOOLGATE.INI"}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.How);
        test::WriteMonitorSettings(dir_.Root(), {"prodej"});
        auto monitor =
            std::make_unique<ChildProcess>(Spoolgate(), std::vector<std::string>{}, OnScreen(), dir_ / "monitor");
        ASSERT_TRUE(WaitUntil([&] { return monitor->InotifyWatchCount() == 2; }, 30s)) << monitor->Stderr();
        if (c.ShowWindow) {
            // Started again, the program shows the running monitor's window and ends, saying so.
            EXPECT_EQ(ChildProcess::Run(Spoolgate(), {}, OnScreen(), dir_ / "second"), 3);
            ASSERT_TRUE(WaitUntil([&] { return WindowShows(*monitor); }, 30s, 100ms));
        }

        // Jobtuner saves the settings as it found them on the disk: two print folders by now.
        fs::create_directories(dir_.Root() / "sklad/KTISKU");
        test::WriteMonitorSettings(dir_.Root(), {"prodej", "sklad"});
        auto environment = test::WindowDriverEnvironment("SetupForm", "btnOK");
        environment.insert(environment.end(), {{"XDG_RUNTIME_DIR", (dir_.Root() / "run").string()},
                                               {"XDG_CONFIG_HOME", dir_ / "config"},
                                               {"XDG_CONFIG_DIRS", dir_ / "xdg"},
                                               {"XDG_DATA_HOME", dir_ / "data"},
                                               {"HOME", (dir_.Root() / "home").string()},
                                               {"CUPS_SERVER", "127.0.0.1:1"},
                                               {"DISPLAY", ""}});
        std::vector<std::string> arguments = c.Arguments;
        for (std::string& a : arguments)
            if (a == "-I=SPOOLGATE.INI") a = installation_->SettingsSwitch();
        ChildProcess jobtuner((dir_.Root() / "jobtuner").string(), arguments, environment, dir_ / "jobtuner");
        // A message box that asks to restart the monitor by hand would keep it open.
        ASSERT_EQ(jobtuner.WaitForExit(40s), 0) << jobtuner.Stderr();

        if (c.Restarts) {
            EXPECT_TRUE(monitor->WaitForExit(30s).has_value()) << "the first monitor still runs";
        } else {
            EXPECT_TRUE(monitor->Running());
        }
        // The monitor that runs now watches both folders.
        EXPECT_TRUE(WaitUntil(
            [&] {
                const std::vector<pid_t> running = ProcessesOf(Spoolgate());
                return running.size() == 1 && test::InotifyWatchCount(running.front()) == 4;
            },
            30s))
            << "running: " << ProcessesOf(Spoolgate()).size();

        ChildProcess::Run(Spoolgate(), {"-U"}, installation_->Environment(), dir_ / "closer");
        EXPECT_TRUE(WaitUntil([&] { return ProcessesOf(Spoolgate()).empty(); }, 30s));
        monitor.reset();
    }
}

}  // namespace
}  // namespace sg
