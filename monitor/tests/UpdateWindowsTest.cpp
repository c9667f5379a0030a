// The update check in the monitor's windows: the question window's picture and the automatic
// check after the start step.
#include "base/ini/TGIniFile.h"
#include "base/text/Ansi.h"
#include "gui/TQtUiServices.h"
#include "gui/dialogs/TGFormProg.h"
#include "gui/dialogs/TGJvProgressDlg.h"
#include "gui/fields/TGMemo.h"
#include "monitor/app/TQtUpdateHost.h"
#include "monitor/app/TUpdateQuestion.h"
#include "monitor/app/TfrmSpoolgateMainForm.h"
#include "monitor/tests/MonitorFakes.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/LoopbackHttps.h"
#include "testsupport/OffscreenApplication.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/TestFiles.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include <filesystem>

namespace sg {
namespace {

// Grabs the widget's current pixels and saves them as "<name>.png" in the folder SG_GALLERY_DIR
// names, creating that folder first. A null grab or a failed save ends the calling test through
// the ASSERT macros.
void SaveToGallery(QWidget& window, const char* name) {
    const QImage image = window.grab().toImage();
    ASSERT_FALSE(image.isNull());
    QDir().mkpath(QStringLiteral(SG_GALLERY_DIR));
    ASSERT_TRUE(image.save(QStringLiteral(SG_GALLERY_DIR "/%1.png").arg(QLatin1String(name))));
}

// The host takes the progress window's caption from the window passed to its constructor, not from
// the text given to ShowProgress. A percentage of 42 must reach the window while
// UpdateDownloadProgress returns false. After CloseProgress the host holds no window, so
// Progress() gives null.
TEST(UpdateWindows, GalleryUpdateProgress) {
    test::EnsureOffscreenApplication();
    QWidget mainForm;
    mainForm.setWindowTitle(QStringLiteral("Spoolgate - Tisk sestav z DOSu"));
    TQtUpdateHost host(&mainForm, nullptr);
    host.ShowProgress(Utf8ToAnsi("Aktualizace programu z webu - stahuji novou verzi"));
    EXPECT_FALSE(host.UpdateDownloadProgress(42));
    ASSERT_NE(host.Progress(), nullptr);
    EXPECT_EQ(host.Progress()->Value(), 42);
    EXPECT_EQ(host.Progress()->Caption(), "Spoolgate - Tisk sestav z DOSu");
    SaveToGallery(*host.Progress()->Form(), "UpdateProgress");
    host.CloseProgress();
    EXPECT_EQ(host.Progress(), nullptr);
}

TEST(UpdateWindows, GalleryUpdateQuestion) {
    test::EnsureOffscreenApplication();
    // The question carries the bracketed versions and CR LF line ends, and the history runs over
    // several releases, so the picture shows a multi-line history in Windows-1250 text.
    TUpdateQuestion dialog(
        Utf8ToAnsi("Chcete Spoolgate aktualizovat na verzi [2.1.0] ?\r\n(stávající verze je [1.0.0])"),
        Utf8ToAnsi("2.1.0 (12.12.2026)\r\n"
                   " - podpis PDF s časovým razítkem z vlastního serveru\r\n"
                   " - tisk čárových kódů EAN-13 na jehličkových tiskárnách\r\n"
                   " - oprava: dlouhé řádky v kódové stránce 852\r\n"
                   "\r\n"
                   "2.0.3 (3.11.2026)\r\n"
                   " - rychlejší tisk velkých sestav\r\n"));
    dialog.show();
    // Lets the shown dialog lay itself out and paint before its pixels are grabbed.
    QCoreApplication::processEvents();
    SaveToGallery(dialog, "UpdateQuestion");
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Aktualizace programu"));
    // The "&" marks the letter that becomes the button's keyboard accelerator.
    EXPECT_EQ(dialog.btnOK->text(), QStringLiteral("&Aktualizovat"));
    EXPECT_EQ(dialog.btnCancel->text(), QStringLiteral("&Storno"));
    EXPECT_TRUE(dialog.memHistory->isReadOnly());
}

// The caller waits for the answer, but the program's other windows (the tray icon's among them)
// still take clicks meanwhile.
TEST(UpdateWindows, TheQuestionLeavesTheOtherWindowsUsable) {
    test::EnsureOffscreenApplication();
    TQtUiServices onScreen(true);
    // The previous UI services are kept so they can be restored after Ask returns, leaving later
    // tests with what they had.
    IUiServices* previous = SetUiServices(&onScreen);
    QPushButton trayIcon(QStringLiteral("tray"));
    trayIcon.show();
    int clicks = 0;
    QObject::connect(&trayIcon, &QPushButton::clicked, [&clicks] { ++clicks; });
    bool asked = false;
    // The callback runs while Ask is still waiting for an answer. It clicks the separate button,
    // and the click count of one checked below shows that the click got through during the wait.
    test::WhenDialogShown<TUpdateQuestion>([&](TUpdateQuestion&) {
        asked = true;
        QTest::mouseClick(trayIcon.windowHandle(), Qt::LeftButton, {}, trayIcon.rect().center());
    });
    // The callback presses neither of the question's buttons, and Ask's answer is expected to be
    // false.
    EXPECT_FALSE(TUpdateQuestion::Ask(Utf8ToAnsi("Chcete Spoolgate aktualizovat na verzi [2.1.0] ?"), ""));
    SetUiServices(previous);
    EXPECT_TRUE(asked);
    EXPECT_EQ(clicks, 1);
}

TEST(UpdateWindows, TheStartStepRunsTheAutomaticCheckOnceADay) {
    test::EnsureOffscreenApplication();
    test::ScratchFolder scratch("update-start");
    const std::string run = scratch.MakeDir("run");
    // Under the XDG base directory rules the runtime directory must be usable by its owner alone,
    // so it is given owner-only permissions before it is handed over.
    std::filesystem::permissions(run, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    // Both XDG variables point into the scratch folder, so the update state file and runtime files
    // land there and are undone when the ScopedEnv objects end.
    test::ScopedEnv data("XDG_DATA_HOME", scratch.MakeDir("data"));
    test::ScopedEnv runtime("XDG_RUNTIME_DIR", run);
    // The update server URL and the CA file used to verify it both come from this local HTTPS
    // server, whose request log the test counts.
    test::LoopbackHttps server;

    test::FakeEngine engine;
    test::FakeStore store;
    test::FakeCheck check;
    store.settings.NoPaths = true;
    // With CheckWebUpdates on and no paths to handle, the start step is expected to launch the
    // automatic check.
    store.settings.CheckWebUpdates = true;
    store.settings.UpdateServer = server.Url("/");
    TfrmSpoolgateMainForm::TOptions options;
    options.ProgramFolder = scratch.MakeDir("programs");
    options.UpdateCaFile = server.CaFile();
    TMonitorPlatform platform(scratch.MakeDir("rooms"));
    TfrmSpoolgateMainForm form(platform, engine, store, check, options);
    form.OnCheckUpdate = [&form](bool manual) { return form.CheckForUpdate(manual); };  // as the program sets it
    // StartForm starts the automatic check. The wait loop below pumps Qt events until exactly one
    // request has reached the server, giving up after ten seconds.
    form.StartForm();
    // The state file lies under XDG_DATA_HOME, which was pointed at the scratch folder's "data"
    // directory.
    const std::string state = scratch.Path() + "data/Halden Software/Spoolgate/SPOOLGATE.UPD";
    EXPECT_TRUE(test::WaitUntil(
        [&] {
            QCoreApplication::processEvents();
            return server.Requests().size() == 1;
        },
        std::chrono::seconds(10)));
    // A completed check records a non-empty LastCheckDate in the "System" section of the state
    // file.
    EXPECT_NE(TGIniFile(state).ReadString("System", "LastCheckDate", ""), "");
    // The same day again (the tray's menu would ask with manual = true).
    EXPECT_FALSE(form.CheckForUpdate(false));
    EXPECT_EQ(server.Requests().size(), 1u);
}

}  // namespace
}  // namespace sg
