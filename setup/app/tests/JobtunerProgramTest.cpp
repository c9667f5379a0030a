// The real jobtuner program: its window closed the ways a user closes it, with its own event loop
// running, and its elevated mode (headless, the machine-wide autostart of the settings file it
// is given, and the answer in its exit code).
#include "platform/messages/TMessageWindow.h"
#include "setup/Autostart.h"
#include "setup/TJobtunerCommandLine.h"
#include "setup/TMonitorLink.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/SettingsFiles.h"
#include "testsupport/SilentScheduler.h"
#include "testsupport/SkipRules.h"
#include "testsupport/WindowDriver.h"
#include "testsupport/XSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace sg {
namespace {

// Jobtuner on the offscreen platform with what the user does in its windows (the window driver's
// steps), its user folders, runtime folder included, in the scratch folder, and a scheduler nobody
// answers at.
std::vector<std::pair<std::string, std::string>> DrivenWindowEnvironment(const test::ScratchFolder& dir,
                                                                         const std::vector<std::string>& steps) {
    auto environment = test::WindowDriverEnvironment(steps);
    environment.insert(environment.end(), {{"XDG_RUNTIME_DIR", dir.Path()},
                                           {"XDG_CONFIG_HOME", dir / "config"},
                                           {"XDG_CONFIG_DIRS", dir / "xdg"},
                                           {"XDG_DATA_HOME", dir / "data"},
                                           {"XDG_STATE_HOME", dir / "state"},
                                           {"CUPS_SERVER", "127.0.0.1:1"},
                                           {"DISPLAY", ""}});
    return environment;
}

TEST(JobtunerProgram, TheElevatedModeWritesTheMachineWideEntryWithoutADisplay) {
    test::ScratchFolder dir("jobtuner-elevated");
    const std::string ini = dir.Write("NASTAV.INI", "[System]\r\nAutoStart=1\r\nAutoStartType=1\r\n");
    std::vector<std::string> args = TJobtunerCommandLine::ElevatedArguments(ini);
    const auto run = [&](const std::string& configDirs, std::string* err, std::vector<std::string> wrapper = {}) {
        wrapper.push_back(SG_JOBTUNER_PROGRAM);
        const std::string program = wrapper.front();
        wrapper.erase(wrapper.begin());
        wrapper.insert(wrapper.end(), args.begin(), args.end());
        return test::ChildProcess::Run(program, wrapper,
                                       {{"XDG_CONFIG_DIRS", configDirs},
                                        {"XDG_CONFIG_HOME", dir / "user"},
                                        {"DISPLAY", ""},
                                        {"QT_QPA_PLATFORM", "none-at-all"}},
                                       dir / "jobtuner", nullptr, err);
    };
    std::string err;
    EXPECT_EQ(run(dir / "xdg", &err), 0) << err;
    const std::string entry = dir / "xdg/autostart/spoolgate.desktop";
    ASSERT_TRUE(std::filesystem::exists(entry));
    EXPECT_NE(test::ReadBytes(entry).find("Exec="), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "user/autostart"));  // never a per-user entry as root

    // A folder it cannot write: exit code 1 and the reason on standard error.
    dir.Write("blocked", "file");
    EXPECT_EQ(run(dir / "blocked", &err), 1);
    EXPECT_NE(err.find("Nepoda"), std::string::npos) << err;

    // A file-size limit the entry does not fit in (started with SIGXFSZ at its default): the write
    // fails and says so, the program is not killed by the limit.
    std::filesystem::remove(entry);
    EXPECT_EQ(run(dir / "xdg", &err, {"/usr/bin/prlimit", "--fsize=16", "--"}), 1) << err;
    EXPECT_NE(err.find("Nepoda"), std::string::npos) << err;
}

// Started by the monitor (its window handle first, then -I), Jobtuner ends whichever way its
// window closes, and tells the monitor that it closed, after the reload that OK asks for.
TEST(JobtunerProgram, EndsWhenItsWindowClosesAndTellsTheMonitor) {
    struct Case {
        const char* How;
        const char* Button;
        std::vector<std::uint32_t> Messages;
    };
    const Case cases[] = {{"OK", "btnOK", {WM_RELOADSETTINGS, WM_SETUPCLOSED}},
                          {"Storno", "btnCancel", {WM_SETUPCLOSED}},
                          {"the close box", "close", {WM_SETUPCLOSED}}};
    for (const Case& c : cases) {
        // The scratch folder is private: it serves as the runtime folder where the programs meet.
        test::ScratchFolder dir("jobtuner-closing");
        const std::string rooms = dir.MakeDir("spoolgate");
        const std::string ini = dir.Write("NASTAV.INI", "[System]\r\nAutoStart=0\r\nDelay=5\r\n");
        TMessageWindow monitor(TMonitorLink::kMonitorClass, TMonitorLink::kMonitorTitle, rooms);
        test::ChildProcess jobtuner(SG_JOBTUNER_PROGRAM, {std::to_string(monitor.Handle()), "-I=" + ini},
                                    DrivenWindowEnvironment(dir, {std::string("SetupForm/") + c.Button}),
                                    dir / "jobtuner");
        EXPECT_EQ(jobtuner.WaitForExit(std::chrono::seconds(60)), 0) << c.How << "\n" << jobtuner.Stderr();

        std::vector<std::uint32_t> received;
        test::WaitUntil(
            [&] {
                for (const TWindowMessage& m : monitor.ReadMessages()) received.push_back(m.Msg);
                return std::find(received.begin(), received.end(), WM_SETUPCLOSED) != received.end();
            },
            std::chrono::seconds(10));
        EXPECT_EQ(received, c.Messages) << c.How;
    }
}

// The settings file travels between the programs as its name on the disk: started as the monitor
// starts it, on a file in a folder with Czech letters, Jobtuner shows and saves that very file and
// names it in the autostart entry, and the settings beside the program stay untouched.
TEST(JobtunerProgram, WorksOnTheSettingsFileTheMonitorNames) {
    namespace fs = std::filesystem;
    test::ScratchFolder dir("jobtuner-ini");
    // A program folder of its own: whatever Jobtuner would do to the file beside it stays here.
    const std::string programs = dir.MakeDir("program");
    std::error_code linked;
    fs::create_hard_link(SG_JOBTUNER_PROGRAM, programs + "jobtuner", linked);
    if (linked) fs::copy_file(SG_JOBTUNER_PROGRAM, programs + "jobtuner");
    const std::string rooms = dir.MakeDir("spoolgate");
    const std::string ini = dir.Write("účetní data/NASTAVENÍ.INI", "[System]\r\nAutoStart=1\r\nAutoStartType=0\r\n");
    TMessageWindow monitor(TMonitorLink::kMonitorClass, TMonitorLink::kMonitorTitle, rooms);
    test::ChildProcess jobtuner(programs + "jobtuner", {std::to_string(monitor.Handle()), "-I=" + ini},
                                DrivenWindowEnvironment(dir, {"SetupForm/btnOK"}), dir / "jobtuner");
    ASSERT_EQ(jobtuner.WaitForExit(std::chrono::seconds(60)), 0) << jobtuner.Stderr();
    EXPECT_EQ(jobtuner.Stderr().find("neexistuje"), std::string::npos) << jobtuner.Stderr();
    // Saved into the file named, with its autostart entry starting the monitor on it.
    EXPECT_NE(test::ReadBytes(ini).find("LastSettingCanceled=0"), std::string::npos) << test::ReadBytes(ini);
    EXPECT_NE(test::ReadBytes(dir / "config/autostart/spoolgate.desktop").find(" \"-I=" + ini + "\"\n"),
              std::string::npos)
        << test::ReadBytes(dir / "config/autostart/spoolgate.desktop");
    EXPECT_FALSE(fs::exists(programs + "SPOOLGATE.INI"));
}

// The test mail of the SMTP dialog to a server that takes the connection and never answers: the
// progress window's "Přerušit", clicked or by Esc, asks and stops the attempt at once, although
// the SMTP dialog below it is modal; no message follows, least of all the connection's time-out.
// On a real X display: without one, Jobtuner shows no modal window.
TEST(JobtunerProgram, TheTestMailStopsAtOnceFromItsProgressWindow) {
    if (const std::string why = test::XSession::UnavailableReason(); !why.empty()) SG_SKIP_MISSING_TOOL() << why;
    test::ScratchFolder screen("jobtuner-screen");
    test::XSession x(screen.Root());
    struct Case {
        const char* How;
        const char* Stop;
    };
    const Case cases[] = {{"a click", "GFormProg/btnStop"}, {"Esc", "GFormProg/key:Esc"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.How);
        std::atomic<int> connections{0};
        test::SilentScheduler server([&connections] { ++connections; });
        test::ScratchFolder dir("jobtuner-test-mail");
        const std::string ini =
            dir.Write("NASTAV.INI", "[System]\r\nAutoStart=0\r\nMailsBySMTP=1\r\nSMTPServer=" + server.Address() +
                                        "\r\nSMTPMail=uctarna@firma.test\r\n");
        const auto started = std::chrono::steady_clock::now();
        auto environment = DrivenWindowEnvironment(
            dir, {"SetupForm/btnMailsBySMTP", "frmSMTPSettingsForm/edtSMTPUser=tiskar",
                  "frmSMTPSettingsForm/edtSMTPPassword=heslo", "frmSMTPSettingsForm/btnSendTestMail",
                  "SMTPSendMail/edtRecipient=prijemce@firma.test", "SMTPSendMail/btnOK", c.Stop, "QMessageBox/OK",
                  "GFormProg/gone", "frmSMTPSettingsForm/Storno", "SetupForm/btnCancel"});
        for (const auto& variable : x.Environment()) environment.push_back(variable);
        test::ChildProcess jobtuner(SG_JOBTUNER_PROGRAM, {"0", "-I=" + ini}, environment, dir / "jobtuner");
        // The connection waits 30 s for the server; its failure would stay on the screen.
        EXPECT_EQ(jobtuner.WaitForExit(std::chrono::seconds(60)), 0) << jobtuner.Stderr();
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30)) << jobtuner.Stderr();
        EXPECT_EQ(connections, 1);
        EXPECT_NE(jobtuner.Stderr().find("sgwindowdriver: QMessageBox/OK"), std::string::npos) << jobtuner.Stderr();
    }
}

// On a real X display of 1280 x 1024 at twice the scale (640 x 512 logical pixels), with a place an
// older version stored without its screen: Jobtuner opens in the middle of the screen, frame and
// all on it. Tab typed into its record table goes on to the next controls, the row's comment and
// then "Nový", which the space bar presses: the print-folder editor opens.
TEST(JobtunerProgram, AtTwiceTheScaleItOpensOnTheScreenAndTabLeavesItsTable) {
    if (const std::string why = test::XSession::UnavailableReason(); !why.empty()) SG_SKIP_MISSING_TOOL() << why;
    test::ScratchFolder dir("jobtuner-scale");
    test::XSession x(dir.Root() / "x", 1280, 1024);
    const std::string folder = dir.MakeDir("prodej");
    const std::string ini = dir.Write(
        "NASTAV.INI", "[System]\r\nAutoStart=0\r\n[Paths]\r\nPath0=" + folder + "#*.TXT#852#1#0#Prodej##0#0#0#0#1\r\n");
    dir.Write("data/Halden Software/Spoolgate/Config.ini",
              "[SetupForm]\r\nNormPos=0,0,1024,768\r\nPixelsPerInch=96\r\n");
    std::vector<std::pair<std::string, std::string>> environment = {
        {"XDG_RUNTIME_DIR", dir.Path()}, {"XDG_CONFIG_HOME", dir / "config"}, {"XDG_CONFIG_DIRS", dir / "xdg"},
        {"XDG_DATA_HOME", dir / "data"}, {"XDG_STATE_HOME", dir / "state"},   {"CUPS_SERVER", "127.0.0.1:1"},
        {"QT_SCALE_FACTOR", "2"}};
    for (const auto& variable : x.Environment()) environment.push_back(variable);
    test::ChildProcess jobtuner(SG_JOBTUNER_PROGRAM, {"0", "-I=" + ini}, environment, dir / "jobtuner");

    // Its settings window, framed by the window manager.
    std::optional<test::XSession::TWindow> window, frame;
    const auto shownWindows = [&] {
        std::vector<test::XSession::TWindow> shown;
        for (unsigned long id : x.WindowsOf(jobtuner.Pid()))
            if (auto w = x.Window(id); w && w->Viewable && w->Width > 200) shown.push_back(*w);
        return shown;
    };
    ASSERT_TRUE(test::WaitUntil(
        [&] {
            const auto shown = shownWindows();
            if (shown.empty()) return false;
            // The largest: the wait window before it may still show.
            window = *std::max_element(shown.begin(), shown.end(), [](const auto& a, const auto& b) {
                return a.Width * a.Height < b.Width * b.Height;
            });
            frame = x.Window(window->Parent);
            return frame && frame->Id != x.Root() && frame->Width > window->Width;
        },
        std::chrono::seconds(60), std::chrono::milliseconds(200)))
        << jobtuner.Stderr();
    // Once the window manager has framed it, the program fits it on the screen.
    test::WaitUntil([] { return false; }, std::chrono::seconds(2));
    frame = x.Window(window->Parent);
    window = x.Window(window->Id);
    ASSERT_TRUE(frame && window);
    EXPECT_TRUE(x.Screenshot(SG_GALLERY_DIR "/Jobtuner-scale2-screen.png"));
    EXPECT_GE(frame->ScreenX, 0);
    EXPECT_GE(frame->ScreenY, 0);
    EXPECT_LE(frame->ScreenX + frame->Width, 1280) << frame->Width;
    EXPECT_LE(frame->ScreenY + frame->Height, 1024) << frame->Height;
    EXPECT_LE(std::abs(frame->ScreenX + frame->Width / 2 - 640), 30) << "not in the middle: " << frame->ScreenX;
    EXPECT_LE(std::abs(frame->ScreenY + frame->Height / 2 - 512), 30) << "not in the middle: " << frame->ScreenY;

    // A click into the table's row, then Tab twice and the space bar.
    x.Tool("/usr/bin/xdotool", {"mousemove", std::to_string(window->ScreenX + window->Width / 4),
                                std::to_string(window->ScreenY + window->Height / 6), "click", "1"});
    for (const char* key : {"Tab", "Tab", "space"}) {
        test::WaitUntil([] { return false; }, std::chrono::milliseconds(500));
        x.Tool("/usr/bin/xdotool", {"key", key});
    }
    EXPECT_TRUE(test::WaitUntil([&] { return shownWindows().size() >= 2; }, std::chrono::seconds(10)))
        << "windows: " << shownWindows().size() << (jobtuner.Running() ? "" : ", Jobtuner ended");
}

}  // namespace
}  // namespace sg
