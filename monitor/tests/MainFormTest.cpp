// The main window offscreen: its entry in the message layer, WM_QUIT from another instance, and
// the single-instance rule.
#include "monitor/app/TfrmSpoolgateMainForm.h"

#include "base/tests/TestFolder.h"
#include "monitor/tests/MonitorFakes.h"
#include "platform/WindowMessages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <cstdlib>

namespace sg {
namespace {

class MainForm : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "monitor_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }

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

    test::TestFolder rooms;  // where the windows and locks of this test meet
    test::TestFolder programs;
    test::FakeEngine engine;
    test::FakeStore store;
    test::FakeCheck check;
};

TEST_F(MainForm, IsFoundByItsClassAndEndsOnQuitFromAnotherInstance) {
    TMonitorPlatform platform(rooms.Path());
    TfrmSpoolgateMainForm form(platform, engine, store, check, Options());
    form.PostStartForm();
    EXPECT_NE(FindWindow("TfrmSpoolgateMainForm", "SPOOLGATE", rooms.Path()), 0u);

    QTimer::singleShot(50, [&] { EXPECT_TRUE(TMonitorPlatform::CloseSpoolgate("TfrmSpoolgateMainForm", rooms.Path())); });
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

}  // namespace
}  // namespace sg
