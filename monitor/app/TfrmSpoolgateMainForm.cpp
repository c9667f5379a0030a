#include "monitor/app/TfrmSpoolgateMainForm.h"

#include "base/Ansi.h"
#include "base/ProcessPriority.h"
#include "gui/GDialogs.h"
#include "gui/UiBasics.h"
#include "monitor/MonitorStartup.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QSocketNotifier>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdio>

namespace sg {

namespace {

QString Text(const std::string& ansi) {
    const std::u16string text = AnsiToUtf16(ansi);
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

TfrmSpoolgateMainForm::TfrmSpoolgateMainForm(TMonitorPlatform& platform, IPrintEngine& engine, ISettingsStore& store,
                                             ISpoolFileCheck& check, TOptions options)
    : platform_(platform),
      engine_(engine),
      options_(std::move(options)),
      monitor_(*this, engine, store, check, options_.ProgramFolder),
      tmPrint_(new QTimer(this)),
      spyTimer_(new QTimer(this)) {
    setObjectName("frmSpoolgateMainForm");
    setWindowTitle(Text(Utf8ToAnsi("Spoolgate - Tisk sestav z DOSu")));
    tmPrint_->setObjectName("tmPrint");
    spyTimer_->setObjectName("SpyTimer");
    spyTimer_->setSingleShot(true);
    connect(tmPrint_, &QTimer::timeout, this, [this] { monitor_.tmPrintTimer(); });
    connect(spyTimer_, &QTimer::timeout, this, [this] { monitor_.tmPrintTimer(); });

    platform_.RegisterWindow(kClassName, kTitle);
    if (platform_.MessageFd() >= 0) {
        messageNotifier_ = new QSocketNotifier(platform_.MessageFd(), QSocketNotifier::Read, this);
        connect(messageNotifier_, &QSocketNotifier::activated, this, [this] { ReadMessages(); });
    }
    CreateTray();
}

TfrmSpoolgateMainForm::~TfrmSpoolgateMainForm() {
    tmPrint_->stop();
    spyTimer_->stop();
    watchNotifiers_.clear();
}

void TfrmSpoolgateMainForm::CreateTray() {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;  // it runs the same without one
    trayMenu_ = new QMenu(this);
    trayMenu_->setObjectName("mnuTrayIcon");
    suspendAction_ = trayMenu_->addAction(Text(Utf8ToAnsi("Pozastavit další tisk")));
    suspendAction_->setCheckable(true);
    connect(suspendAction_, &QAction::toggled, this, [this](bool on) { monitor_.SetPrintingEnabled(!on); });
    QAction* quit = trayMenu_->addAction(Text(Utf8ToAnsi("Ukončit aplikaci Spoolgate")));
    connect(quit, &QAction::triggered, this, [this] { QuitApplication(); });

    tray_ = new QSystemTrayIcon(this);
    tray_->setObjectName("TrayIcon");
    tray_->setContextMenu(trayMenu_);
    tray_->setToolTip(Text(Utf8ToAnsi("Spoolgate - Tisk sestav DOSu")));
    ShowTrayImage(0);
    tray_->show();
}

void TfrmSpoolgateMainForm::PostStartForm() {
    if (!platform_.PostToSelf(WM_STARTFORM)) {
        QTimer::singleShot(0, this, [this] { StartForm(); });
    }
}

void TfrmSpoolgateMainForm::StartForm() {
    if (started_) return;
    started_ = true;
    if (!platform_.TakeInstanceLock(kApplicationTitle)) {
        if (options_.StayIdleIfSecond) {
            idle_ = true;  // in the tray, without settings, watches or timers
            return;
        }
        if (!DuplicateInstanceAllowed(options_.ProgramFolder)) {
            Quit();
            return;
        }
    }
    try {
        monitor_.StartForm(options_.FirstRun);
    } catch (const std::exception& e) {
        StopMsgDlg(Utf8ToAnsi("Chyba při startu Spoolgateu") + "\r\n" + e.what(), "Chyba");
    }
}

void TfrmSpoolgateMainForm::QuitApplication() {
    monitor_.RequestQuit();
    // While a pass runs, it ends the application itself once its job has stopped.
    if (monitor_.FormCloseQuery() && !monitor_.Running()) Quit();
}

void TfrmSpoolgateMainForm::closeEvent(QCloseEvent* event) {
    event->ignore();
    QuitApplication();
}

void TfrmSpoolgateMainForm::ReadMessages() {
    for (const TWindowMessage& m : platform_.ReadMessages()) HandleMessage(m.Msg);
}

void TfrmSpoolgateMainForm::HandleMessage(std::uint32_t msg) {
    if (msg == WM_QUIT) {
        // Another instance (-U, /Q) or the setup program: no questions.
        engine_.SetCancelled(true);
        Quit();
    } else if (msg == WM_STARTFORM) {
        StartForm();
    } else if (msg == WM_RELOADSETTINGS && started_ && !idle_) {
        monitor_.ReloadSettings();
    }
}

void TfrmSpoolgateMainForm::StartPrintTimer(int intervalMs) {
    if (intervalMs <= 0) {
        tmPrint_->stop();  // a delay of 0 turns the periodic pass off; it never spins
        return;
    }
    tmPrint_->start(intervalMs);
}

void TfrmSpoolgateMainForm::StopPrintTimer() { tmPrint_->stop(); }

void TfrmSpoolgateMainForm::StartSpyTimer(int intervalMs) { spyTimer_->start(intervalMs); }

void TfrmSpoolgateMainForm::StopSpyTimer() { spyTimer_->stop(); }

void TfrmSpoolgateMainForm::ShowTrayImage(int image) {
    if (!tray_) return;
    const QStyle::StandardPixmap icons[] = {QStyle::SP_ComputerIcon, QStyle::SP_BrowserReload, QStyle::SP_MediaPause};
    if (image >= 0 && image < 3) tray_->setIcon(style()->standardIcon(icons[image]));
}

void TfrmSpoolgateMainForm::ProcessMessages() { QCoreApplication::processEvents(); }

void TfrmSpoolgateMainForm::ReportError(const std::string& text) {
    if (OnErrorLine) {
        OnErrorLine(text);
        return;
    }
    std::fprintf(stderr, "%s\n", AnsiToUtf8(text).c_str());
    std::fflush(stderr);
}

void TfrmSpoolgateMainForm::Quit() { QCoreApplication::quit(); }

bool TfrmSpoolgateMainForm::AskYesNo(const std::string& text) {
    // No is the focused answer, and the answer where nobody can answer.
    return YesNoMsgDlg(text, Utf16ToAnsi(windowTitle().toStdU16String()), MB_DEFBUTTON2);
}

void TfrmSpoolgateMainForm::PostOpenSetup() {
    // The setup program and the window messages that start it come with the tray menu.
    ReportError(Utf8ToAnsi("Nastavení programu spusťte programem Jobtuner."));
}

void TfrmSpoolgateMainForm::WatchPrintFolders(const TPathList& paths) {
    watchNotifiers_.clear();
    platform_.WatchPrintFolders(
        paths, [this](int index) { monitor_.PrintPathChanged(index); },
        [this](const std::string& text) { ReportError(text); });
    for (int fd : platform_.WatchFds()) {
        auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(notifier.get(), &QSocketNotifier::activated, this, [this, fd] { platform_.DispatchWatch(fd); });
        watchNotifiers_.push_back(std::move(notifier));
    }
}

bool TfrmSpoolgateMainForm::IsPrinterInstalled(const std::string& name) { return PrinterLookup && PrinterLookup(name); }

void TfrmSpoolgateMainForm::SetProcessPriority(int priority) { SetProcessPriorityClass(priority); }

}  // namespace sg
