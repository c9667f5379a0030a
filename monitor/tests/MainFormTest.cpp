// The main window offscreen: its entry in the message layer, WM_QUIT from another instance, and
// the single-instance rule.
#include "monitor/app/TfrmSpoolgateMainForm.h"

#include "monitor/tests/MonitorFakes.h"
#include "platform/WindowMessages.h"
#include "testsupport/OffscreenApplication.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/TestFiles.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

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

    // Runs the event loop until the application is told to quit; false when that did not happen.
    static bool RunUntilQuit() {
        bool timedOut = false;
        QTimer::singleShot(10000, [&] {
            timedOut = true;
            QCoreApplication::exit(7);
        });
        return QApplication::exec() == 0 && !timedOut;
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
    EXPECT_TRUE(RunUntilQuit());
    EXPECT_EQ(store.loads, 1);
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

}  // namespace
}  // namespace sg
