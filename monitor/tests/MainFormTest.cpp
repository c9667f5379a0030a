// The main window offscreen: its entry in the message layer, the messages of the other programs
// and of another instance, the single-instance rule, the setup command and the error list.
#include "monitor/app/TfrmSpoolgateMainForm.h"

#include "base/SpoolgateError.h"
#include "base/text/Ansi.h"
#include "monitor/MonitorStartup.h"
#include "monitor/app/TAboutForm.h"
#include "monitor/app/TfrmErrors.h"

#include "gui/controls/TGLinkLabel.h"
#include "monitor/tests/MonitorFakes.h"
#include "platform/messages/WindowMessages.h"
#include "testsupport/FakeUiServices.h"
#include "testsupport/OffscreenApplication.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/TestFiles.h"
#include "testsupport/WindowDriver.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <list>
#include <stdexcept>

namespace sg {
namespace {

class MainForm : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureOffscreenApplication(); }

    TfrmSpoolgateMainForm::TOptions Options(bool stayIdle = false) {
        TfrmSpoolgateMainForm::TOptions o;
        o.ProgramFolder = programs.Path();
        o.StayIdleIfSecond = stayIdle;
        return o;
    }

    template <typename Condition>
    static bool PumpUntil(Condition condition, int timeoutMs = 10000) {
        return test::PumpUntil(condition, timeoutMs);
    }
    bool Post(std::uint32_t msg, std::int64_t wParam = 0, std::int64_t lParam = 0) {
        return PostMessage(FindWindow("TfrmSpoolgateMainForm", "SPOOLGATE", rooms.Path()), msg, wParam, lParam,
                           rooms.Path());
    }
    static QAction* Action(TfrmSpoolgateMainForm& form, const char* name) {
        return form.TrayMenu()->findChild<QAction*>(name);
    }

    // Runs the event loop until the application is told to quit; false when that did not happen.
    // Runs the application until it is ended with the exit code.
    static bool RunUntilQuit(int code = 0) {
        bool timedOut = false;
        // A timer of this call: one left pending would write into a later test's stack.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            timedOut = true;
            QCoreApplication::exit(7);
        });
        guard.start(10000);
        return QApplication::exec() == code && !timedOut;
    }

    test::ScratchFolder rooms;  // where the windows and locks of this test meet
    test::ScratchFolder programs;
    test::FakeEngine engine;
    test::FakeStore store;
    test::FakeCheck check;
};

TEST_F(MainForm, IsFoundByItsClassAndEndsOnQuitFromAnotherInstance) {
    TMonitorPlatform platform(rooms.Path());
    TfrmSpoolgateMainForm form(platform, engine, store, check, Options());
    form.PostStartForm();
    EXPECT_NE(FindWindow("TfrmSpoolgateMainForm", "SPOOLGATE", rooms.Path()), 0u);

    QTimer::singleShot(50,
                       [&] { EXPECT_TRUE(TMonitorPlatform::CloseSpoolgate("TfrmSpoolgateMainForm", rooms.Path())); });
    EXPECT_TRUE(RunUntilQuit());
    EXPECT_EQ(store.loads, 1);  // the start step ran before the quit arrived
    EXPECT_FALSE(form.Idle());
    EXPECT_FALSE(form.isVisible());
}

// A window that does not close on request, as a progress window whose stop asks first.
class TAsksBeforeClosing : public QWidget {
protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

// A quit from another instance (-U, Jobtuner's restart) ends the program whatever windows show:
// its own window (a second start brought it up) and one that does not close on request.
TEST_F(MainForm, EndsOnQuitWhateverWindowsShow) {
    TMonitorPlatform platform(rooms.Path());
    TfrmSpoolgateMainForm form(platform, engine, store, check, Options());
    form.StartForm();
    ASSERT_TRUE(Post(WM_STARTFORM));
    ASSERT_TRUE(PumpUntil([&] { return form.isVisible(); }));
    TAsksBeforeClosing progress;
    progress.show();
    QTimer::singleShot(50,
                       [&] { EXPECT_TRUE(TMonitorPlatform::CloseSpoolgate("TfrmSpoolgateMainForm", rooms.Path())); });
    EXPECT_TRUE(RunUntilQuit());
}

TEST_F(MainForm, ASecondInstanceEndsOrWithSlashDStaysIdle) {
    TMonitorPlatform first(rooms.Path());
    TfrmSpoolgateMainForm running(first, engine, store, check, Options());
    running.StartForm();
    ASSERT_EQ(store.loads, 1);

    TMonitorPlatform idlePlatform(rooms.Path());
    TfrmSpoolgateMainForm idle(idlePlatform, engine, store, check, Options(true));
    idle.StartForm();
    EXPECT_TRUE(idle.Idle());
    EXPECT_EQ(store.loads, 1);  // no settings, watches or timers

    TMonitorPlatform secondPlatform(rooms.Path());
    TfrmSpoolgateMainForm second(secondPlatform, engine, store, check, Options());
    QTimer::singleShot(0, [&] { second.StartForm(); });
    EXPECT_TRUE(RunUntilQuit(kAlreadyRunningExitCode));
    EXPECT_EQ(store.loads, 1);
    // Started again, it ends, and a running instance shows its window instead.
    EXPECT_TRUE(PumpUntil([&] { return idle.isVisible() || running.isVisible(); }));
    EXPECT_FALSE(second.isVisible());
}

TEST_F(MainForm, ASecondInstanceRunsWhenTheDefaultSettingsAllowIt) {
    programs.Write("SPOOLGATE.INI", "[System]\r\nDuplicateStart=1\r\n");
    TMonitorPlatform first(rooms.Path());
    TfrmSpoolgateMainForm running(first, engine, store, check, Options());
    running.StartForm();
    TMonitorPlatform secondPlatform(rooms.Path());
    TfrmSpoolgateMainForm second(secondPlatform, engine, store, check, Options());
    second.StartForm();
    EXPECT_EQ(store.loads, 2);
}

TEST_F(MainForm, AFileDroppedIntoAWatchedFolderIsPrintedLongBeforeTheDelay) {
    test::ScratchFolder data;
    data.MakeDir("p/KTISKU");
    TPathRec path;
    path.Path = data / "p";
    path.Status = 1;
    store.settings.Paths = {path};
    store.settings.Delay = 3600;  // only the watch can start a pass in this test
    TMonitorPlatform platform(rooms.Path());
    TfrmSpoolgateMainForm form(platform, engine, store, check, Options());
    form.StartForm();

    const std::string held = data / "p/KTISKU/held.txt";
    int writer = -1;
    engine.print = [&](const std::string& file) {
        EXPECT_EQ(writer, -1) << "printed while its writer still had it open";
        if (file == held) QCoreApplication::exit(0);
        return true;
    };
    QTimer::singleShot(100, [&] {
        writer = ::open(held.c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(writer, 0);
        ASSERT_EQ(::write(writer, "part", 4), 4);
    });
    // A pass started by the writer's own changes finds the file held and leaves it.
    QTimer::singleShot(800, [&] {
        EXPECT_TRUE(engine.printed.empty());
        ::close(writer);
        writer = -1;
    });
    EXPECT_TRUE(RunUntilQuit());
    EXPECT_EQ(engine.printed, std::vector<std::string>{held});
    EXPECT_FALSE(test::Exists(held));
}

// Reloads asked for while a job runs wait for the pass's end and then happen once; one asked for
// between passes happens at once.
TEST_F(MainForm, AReloadDuringAJobHappensOnceAfterIt) {
    test::ScratchFolder data;
    data.Write("p/KTISKU/dlouhy.txt", "dlouha uloha\r\n");
    TPathRec path;
    path.Path = data / "p";
    path.Status = 1;
    store.settings.Paths = {path};
    store.settings.Delay = 3600;
    TMonitorPlatform platform(rooms.Path());
    TfrmSpoolgateMainForm form(platform, engine, store, check, Options());
    int loadsDuringJob = -1;
    engine.print = [&](const std::string&) {
        EXPECT_TRUE(Post(WM_RELOADSETTINGS));
        EXPECT_TRUE(Post(WM_RELOADSETTINGS));
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        loadsDuringJob = store.loads;
        return true;
    };
    form.StartForm();  // the first pass runs at once and meets the job
    EXPECT_EQ(loadsDuringJob, 1);
    EXPECT_EQ(store.loads, 2);
    ASSERT_EQ(engine.printed.size(), 1u);

    ASSERT_TRUE(Post(WM_RELOADSETTINGS));
    EXPECT_TRUE(PumpUntil([&] { return store.loads == 3; }));
}

// A test print asked for before the start step has loaded the settings is printed after it.
TEST_F(MainForm, ATestPrintAskedForBeforeTheStartWaitsForIt) {
    programs.Write("Test.TXT", "zkouska\r\n");
    test::ScratchFolder temp;
    TMonitorPlatform platform(rooms.Path());
    TfrmSpoolgateMainForm form(platform, engine, store, check, Options());
    form.Monitor().TempFolder = temp.Path();
    ASSERT_TRUE(Post(WM_TESTPRINT, 1, 0));
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(engine.printed.empty());
    form.PostStartForm();
    ASSERT_TRUE(PumpUntil([&] { return engine.printed.size() == 1; }));
    EXPECT_EQ(store.loads, 1);
    EXPECT_EQ(engine.paths[0].CodePage, 852);
}

// The start step's first load may wait long for the printer system while messages are answered:
// a test print asked for meanwhile waits for the step's end, a reload is that load itself, and the
// window says that the program is starting.
TEST_F(MainForm, MessagesWhileTheStartLoadsTheSettingsWaitForIt) {
    programs.Write("Test.TXT", "zkouska\r\n");
    test::ScratchFolder temp;
    TMonitorPlatform platform(rooms.Path());
    TfrmSpoolgateMainForm form(platform, engine, store, check, Options());
    form.Monitor().TempFolder = temp.Path();
    std::size_t printedDuringLoad = 0;
    QString status;
    store.onLoad = [&] {
        if (store.loads > 1) return;
        EXPECT_TRUE(Post(WM_RELOADSETTINGS));
        EXPECT_TRUE(Post(WM_TESTPRINT, 1, 0));
        EXPECT_TRUE(Post(WM_STARTFORM));  // shows the window: the messages before it are handled
        EXPECT_TRUE(PumpUntil([&] { return form.isVisible(); }));
        printedDuringLoad = engine.printed.size();
        status = form.findChild<QLabel*>("lblStatus")->text();
    };
    form.StartForm();
    EXPECT_EQ(printedDuringLoad, 0u);
    EXPECT_TRUE(status.startsWith(QString::fromUtf8("Spouští se"))) << status.toStdString();
    EXPECT_EQ(store.loads, 1);
    EXPECT_EQ(engine.printed.size(), 1u);
    form.hide();
}

// After the start, WM_STARTFORM shows the window with the menu's commands; unknown numbers and
// the messages an idle second instance gets change nothing.
TEST_F(MainForm, StartFormMessageShowsTheWindowOnceStarted) {
    TMonitorPlatform platform(rooms.Path());
    TfrmSpoolgateMainForm form(platform, engine, store, check, Options());
    form.PostStartForm();
    ASSERT_TRUE(PumpUntil([&] { return store.loads == 1; }));
    EXPECT_FALSE(form.isVisible());
    for (std::uint32_t unknown : {WM_USER + 199, WM_USER + 205, 0u}) ASSERT_TRUE(Post(unknown, 1, 2));
    ASSERT_TRUE(Post(WM_STARTFORM));
    EXPECT_TRUE(PumpUntil([&] { return form.isVisible(); }));
    EXPECT_EQ(store.loads, 1);
    EXPECT_TRUE(form.Monitor().PrintingEnabled());
    EXPECT_EQ(form.ErrorList(), nullptr);
    // Closing the shown window hides it; the monitor goes on.
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(PumpUntil([] { return true; }));

    // The menu in its order, the setup command hidden without Jobtuner.
    QStringList names;
    for (QAction* action : form.TrayMenu()->actions()) names << (action->isSeparator() ? "-" : action->objectName());
    EXPECT_EQ(names.join(' ').toStdString(),
              "actSuspendPrint - actSetup - actCheckUpdate actHelp actAbout - actCancelApplication");
    EXPECT_FALSE(Action(form, "actSetup")->isVisible());
    Action(form, "actSuspendPrint")->trigger();
    EXPECT_FALSE(form.Monitor().PrintingEnabled());
    EXPECT_TRUE(Action(form, "actSuspendPrint")->isChecked());
    Action(form, "actSuspendPrint")->trigger();
    EXPECT_TRUE(form.Monitor().PrintingEnabled());
    EXPECT_FALSE(Action(form, "actSuspendPrint")->isChecked());
}

// The window opens wide enough for the window manager to show its title whole: the title in bold
// between the title bar's icon and buttons (taken as four squares of a line's height each side, as
// a centred title has the room of the wider side on both).
TEST_F(MainForm, TheWindowIsWideEnoughForItsTitle) {
    TMonitorPlatform platform(rooms.Path());
    TfrmSpoolgateMainForm form(platform, engine, store, check, Options());
    form.PostStartForm();
    ASSERT_TRUE(PumpUntil([&] { return store.loads == 1; }));
    ASSERT_TRUE(Post(WM_STARTFORM));
    ASSERT_TRUE(PumpUntil([&] { return form.isVisible(); }));
    QFont bold = form.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    EXPECT_GE(form.width(), metrics.horizontalAdvance(form.windowTitle()) + 8 * metrics.height());
    form.hide();
}

// The setup program starts from the program folder with our window and the settings file of -I;
// the command waits until Jobtuner says it closed, or until it has ended without a word.
TEST_F(MainForm, SetupStartsWithTheWindowAndTheSettingsFileOfTheMonitor) {
    const std::string args = programs / "args.txt";
    programs.Write("jobtuner", "#!/bin/sh\nprintf '%s\\n' \"$@\" > args.tmp && mv args.tmp args.txt\nsleep 1\n");
    ASSERT_EQ(::chmod((programs / "jobtuner").c_str(), 0755), 0);
    TfrmSpoolgateMainForm::TOptions options = Options();
    options.IniFile = programs / "jiný soubor.ini";
    TMonitorPlatform platform(rooms.Path());
    TfrmSpoolgateMainForm form(platform, engine, store, check, options);
    form.StartForm();
    QAction* setup = Action(form, "actSetup");
    EXPECT_TRUE(setup->isVisible());

    ASSERT_TRUE(Post(WM_OPENSETUP));
    ASSERT_TRUE(PumpUntil([&] { return test::Exists(args); }));
    EXPECT_EQ(test::ReadAll(args),
              std::to_string(FindWindow("TfrmSpoolgateMainForm", "", rooms.Path())) + "\n-I=" + options.IniFile + "\n");
    EXPECT_FALSE(setup->isEnabled());
    ASSERT_TRUE(Post(WM_SETUPCLOSED));
    EXPECT_TRUE(PumpUntil([&] { return setup->isEnabled(); }));

    // Again, and this time it ends without a word: the command is free once it has gone.
    std::remove(args.c_str());
    setup->trigger();
    ASSERT_TRUE(PumpUntil([&] { return test::Exists(args); }));
    EXPECT_FALSE(setup->isEnabled());
    EXPECT_TRUE(PumpUntil([&] { return setup->isEnabled(); }));
    EXPECT_EQ(form.SetupProcess(), -1);
    EXPECT_EQ(form.ErrorList(), nullptr);
}

// The real setup program, closed by its close box: it tells the monitor that it closed and then
// ends, and the monitor collects the ended process, so that no zombie stays behind.
TEST_F(MainForm, TheRealSetupProgramIsCollectedAfterItSaidItClosed) {
    // A private scratch folder serves as the runtime folder where both programs meet.
    test::ScratchFolder runtime("setup-rooms");
    const std::string meetingRoom = runtime.MakeDir("spoolgate");
    std::list<test::ScopedEnv> environment;
    for (const auto& [name, value] : test::WindowDriverEnvironment("SetupForm", "close"))
        environment.emplace_back(name, value);
    for (const auto& [name, value] :
         std::vector<std::pair<std::string, std::string>>{{"XDG_RUNTIME_DIR", runtime.Path()},
                                                          {"XDG_CONFIG_HOME", runtime / "config"},
                                                          {"XDG_CONFIG_DIRS", runtime / "xdg"},
                                                          {"XDG_DATA_HOME", runtime / "data"},
                                                          {"XDG_STATE_HOME", runtime / "state"},
                                                          {"CUPS_SERVER", "127.0.0.1:1"}})
        environment.emplace_back(name, value);
    environment.emplace_back("DISPLAY", std::nullopt);
    programs.Write("jobtuner", "#!/bin/sh\nexec '" SG_JOBTUNER_PROGRAM "' \"$@\"\n");
    ASSERT_EQ(::chmod((programs / "jobtuner").c_str(), 0755), 0);
    TfrmSpoolgateMainForm::TOptions options = Options();
    options.IniFile = programs.Write("NASTAV.INI", "[System]\r\nAutoStart=0\r\n");
    TMonitorPlatform platform(meetingRoom);
    TfrmSpoolgateMainForm form(platform, engine, store, check, options);
    form.StartForm();
    QAction* setup = Action(form, "actSetup");
    setup->trigger();
    const pid_t pid = form.SetupProcess();
    ASSERT_GT(pid, 0);
    // A setup program that never ends must not outlive the test (it holds the test's output).
    const auto end = qScopeGuard([pid] {
        if (::kill(pid, SIGKILL) == 0) ::waitpid(pid, nullptr, 0);
    });
    EXPECT_FALSE(setup->isEnabled());
    EXPECT_TRUE(PumpUntil([&] { return setup->isEnabled(); }, 60000));
    EXPECT_TRUE(PumpUntil([&] { return ::kill(pid, 0) != 0 && errno == ESRCH; }, 60000)) << "a zombie stays";
    EXPECT_EQ(form.ErrorList(), nullptr);
}

TEST_F(MainForm, ASetupThatCannotStartIsReportedInTheErrorList) {
    TMonitorPlatform platform(rooms.Path());
    TfrmSpoolgateMainForm form(platform, engine, store, check, Options());
    form.OnErrorLine = [](const std::string&) {};
    form.StartForm();
    ASSERT_TRUE(Post(WM_OPENSETUP));
    ASSERT_TRUE(PumpUntil([&] { return form.ErrorList() != nullptr; }));
    ASSERT_EQ(form.ErrorList()->RowCount(), 1);
    EXPECT_EQ(form.ErrorList()->Cell(0, 1), Utf8ToAnsi("Nastavení Spoolgate nelze spustit."));
    EXPECT_EQ(form.SetupProcess(), -1);
}

// Each error is one row on one line; a repeat moves its row to the end and counts, and reports its
// exception to the log only the first time; the list keeps the newest rows.
TEST_F(MainForm, ErrorListFoldsRepeatsAndKeepsTheNewestRows) {
    TMonitorPlatform platform(rooms.Path());
    TfrmSpoolgateMainForm form(platform, engine, store, check, Options());
    form.ErrorLogFile = programs / "spoolgate_Err.log";
    std::vector<std::string> lines;
    form.OnErrorLine = [&](const std::string& line) { lines.push_back(line); };
    const std::runtime_error failure("Disk je\r\nplny");
    form.ShowPrintError("Chyba tisku\r\nFAKTURA.TXT", &failure);
    form.ShowPrintError("Druha\nchyba");
    form.ShowPrintError("Chyba tisku\r\nFAKTURA.TXT", &failure);
    TfrmErrors* list = form.ErrorList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    ASSERT_EQ(list->RowCount(), 2);
    EXPECT_EQ(list->Cell(0, 1), "Druha chyba");
    EXPECT_EQ(list->Cell(0, 2), "");
    EXPECT_EQ(list->Cell(1, 1), "Chyba tisku FAKTURA.TXT");
    EXPECT_EQ(list->Cell(1, 2), "Disk je plny");
    EXPECT_NE(list->Cell(1, 0).find("(2\xd7)"), std::string::npos) << list->Cell(1, 0);
    EXPECT_EQ(lines.back(), "Chyba tisku FAKTURA.TXT :: Disk je plny");
    const std::string log = test::ReadAll(form.ErrorLogFile);
    EXPECT_NE(log.find("Chyba tisku"), std::string::npos);
    EXPECT_EQ(log.find("Chyba tisku"), log.rfind("Chyba tisku")) << "one report for the repeated error";

    for (int i = 0; i < TfrmErrors::kMaxRows + 10; ++i) form.ShowPrintError("Soubor " + std::to_string(i));
    EXPECT_EQ(list->RowCount(), TfrmErrors::kMaxRows);
    EXPECT_EQ(list->Cell(0, 1), "Soubor 10");
    list->btnClear->click();
    EXPECT_EQ(list->RowCount(), 0);
}

// An everyday failure of a job (a PDF folder that cannot be written, raised as our own kind of
// error with the job's message as its text) is one short entry of the log: its text once, no stack.
TEST_F(MainForm, TheLogSaysAnEverydayFailureOnceWithoutAStack) {
    TMonitorPlatform platform(rooms.Path());
    TfrmSpoolgateMainForm form(platform, engine, store, check, Options());
    form.ErrorLogFile = programs / "spoolgate_Err.log";
    form.OnErrorLine = [](const std::string&) {};
    const std::string message = Utf8ToAnsi("Nelze uložit PDF soubor [/srv/PDF/F.PDF]: disk je jen pro čtení");
    const IoError failure(message, "/srv/PDF/F.PDF");
    form.ShowPrintError(message, &failure);
    const std::string log = test::ReadAll(form.ErrorLogFile);
    const std::string said = "Nelze uložit PDF soubor";
    EXPECT_NE(log.find(said), std::string::npos) << log;
    EXPECT_EQ(log.find(said), log.rfind(said)) << log;
    EXPECT_EQ(log.find("Stack list"), std::string::npos) << log;
}

// A left click on the tray icon opens the menu as a right one does; while About is open, the
// program's other windows (the tray icon among them) still take clicks, and the command is off.
TEST_F(MainForm, TheTrayMenuOpensOnALeftClickAndWhileAboutIsOpen) {
    TMonitorPlatform platform(rooms.Path());
    TfrmSpoolgateMainForm form(platform, engine, store, check, Options());
    form.TrayIconActivated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(PumpUntil([&] { return form.TrayMenu()->isVisible(); }));
    form.TrayMenu()->hide();

    QPushButton trayIcon(QStringLiteral("tray"));
    trayIcon.show();
    int clicks = 0;
    QObject::connect(&trayIcon, &QPushButton::clicked, [&clicks] { ++clicks; });
    bool aboutShown = false;
    bool commandOff = false;
    test::WhenDialogShown<TAboutForm>([&](TAboutForm&) {
        aboutShown = true;
        commandOff = !Action(form, "actAbout")->isEnabled();
        QTest::mouseClick(trayIcon.windowHandle(), Qt::LeftButton, {}, trayIcon.rect().center());
    });
    form.actAboutExecute();
    EXPECT_TRUE(aboutShown);
    EXPECT_TRUE(commandOff);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Action(form, "actAbout")->isEnabled());
}

// The help is reported in the error list when its page is missing and when the desktop has no
// program that shows it (the opener ends with a failure after it was started).
TEST_F(MainForm, AHelpPageThatCannotBeShownIsReportedInTheErrorList) {
    test::ScratchFolder bin("opener");
    const std::string opener = bin.Write("xdg-open", "#!/bin/sh\nexit 3\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    const test::ScopedEnv path("PATH", bin.Path() + ":" + std::getenv("PATH"));
    TMonitorPlatform platform(rooms.Path());
    TfrmSpoolgateMainForm form(platform, engine, store, check, Options());
    const std::string page = Utf8ToAnsi("Nápovědu [") + programs.Path() + Utf8ToAnsi("spoolgate.html] nelze otevřít");

    form.actHelpExecute();
    ASSERT_TRUE(PumpUntil([&] { return form.ErrorList() != nullptr; }));
    EXPECT_EQ(form.ErrorList()->Cell(0, 1), page + ".");

    programs.Write("spoolgate.html", "<html><body><p id=\"kontext-1000\">Spoolgate</p></body></html>");
    form.actHelpExecute();
    ASSERT_TRUE(PumpUntil([&] { return form.ErrorList()->RowCount() == 2; }));
    EXPECT_EQ(form.ErrorList()->Cell(1, 1),
              page + Utf8ToAnsi(": žádný prohlížeč ji nezobrazil (xdg-open skončil s kódem 3)."));
}

// The About window's e-mail and web address are links: a click opens a new mail or the browser.
TEST(AboutForm, MailAndWebAddressesAreLinks) {
    test::EnsureOffscreenApplication();
    test::FakeUiServices ui;
    TAboutForm about("/opt/spoolgate/SPOOLGATE.INI", "/opt/spoolgate/SPOOLGATE.INI");
    about.show();
    for (TGLinkLabel* link : about.findChildren<TGLinkLabel*>()) QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(ui.Urls, (std::vector<std::string>{"mailto:podpora@spoolgate.example", TAboutForm::kWebAddress}));
    about.hide();
}

}  // namespace
}  // namespace sg
