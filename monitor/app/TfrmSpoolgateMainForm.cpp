#include "monitor/app/TfrmSpoolgateMainForm.h"

#include "base/SpoolgateError.h"
#include "base/process/HelpFile.h"
#include "base/process/Process.h"
#include "base/process/ProcessPriority.h"
#include "base/process/ProgramInfo.h"
#include "base/text/Ansi.h"
#include "base/text/ShownText.h"
#include "gui/QtText.h"
#include "gui/TQtUiServices.h"
#include "gui/UiBasics.h"
#include "gui/WindowHelpers.h"
#include "gui/dialogs/GDialogs.h"
#include "gui/dialogs/HelpPage.h"
#include "gui/dialogs/TExceptionDialog.h"
#include "gui/dialogs/TSimpleExceptionLog.h"
#include "monitor/MonitorStartError.h"
#include "monitor/MonitorStartup.h"
#include "monitor/SetupCommand.h"
#include "monitor/TErrorRow.h"
#include "monitor/TUpdateCheck.h"
#include "monitor/app/TAboutForm.h"
#include "monitor/app/TQtUpdateHost.h"
#include "monitor/app/TfrmErrors.h"
#include "monitor/app/TrayPictures.h"
#include "platform/printing/CupsWaiting.h"
#include "settings/ProductFolders.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace sg {

namespace {

QString Text(const char* utf8) { return ToQString(Utf8ToAnsi(utf8)); }

}  // namespace

TfrmSpoolgateMainForm::TfrmSpoolgateMainForm(TMonitorPlatform& platform, IPrintEngine& engine, ISettingsStore& store,
                                             ISpoolFileCheck& check, TOptions options)
    : platform_(platform),
      engine_(engine),
      options_(std::move(options)),
      monitor_(*this, engine, store, check, options_.ProgramFolder),
      tmPrint_(new QTimer(this)),
      spyTimer_(new QTimer(this)),
      setupWatch_(new QTimer(this)) {
    setObjectName("frmSpoolgateMainForm");
    // The print folders' watches tell the readiness check who still writes another user's file.
    check.SetWriters(platform_.Writers());
    setWindowTitle(Text("Spoolgate - Tisk sestav z DOSu"));
    setWindowIcon(TrayPicture(0));
    tmPrint_->setObjectName("tmPrint");
    spyTimer_->setObjectName("SpyTimer");
    spyTimer_->setSingleShot(true);
    connect(tmPrint_, &QTimer::timeout, this, [this] { monitor_.tmPrintTimer(); });
    connect(spyTimer_, &QTimer::timeout, this, [this] { monitor_.tmPrintTimer(); });
    // The setup program tells us when it closes; one that ended without a word frees the command too.
    setupWatch_->setInterval(1000);
    connect(setupWatch_, &QTimer::timeout, this, [this] {
        int status = 0;
        if (setupPid_ > 0 && ::waitpid(setupPid_, &status, WNOHANG) != 0) {
            setupPid_ = -1;
            SetupEnded();
        }
        CollectEndedSetups();
    });

    platform_.RegisterWindow(kClassName, kTitle);
    if (platform_.MessageFd() >= 0) {
        messageNotifier_ = new QSocketNotifier(platform_.MessageFd(), QSocketNotifier::Read, this);
        connect(messageNotifier_, &QSocketNotifier::activated, this, [this] { ReadMessages(); });
    }
    CreateMenu();
    CreateWindowContent();
    CreateTray();
}

TfrmSpoolgateMainForm::~TfrmSpoolgateMainForm() {
    tmPrint_->stop();
    spyTimer_->stop();
    setupWatch_->stop();
    watchNotifiers_.clear();
    // A setup program still open goes on by itself; one that has just ended is collected.
    if (setupPid_ > 0) closingSetups_.push_back(setupPid_);
    for (pid_t pid : closingSetups_) {
        int status = 0;
        ::waitpid(pid, &status, WNOHANG);
    }
}

void TfrmSpoolgateMainForm::CreateMenu() {
    trayMenu_ = new QMenu(this);
    trayMenu_->setObjectName("mnuTrayIcon");
    const auto add = [this](const char* name, const char* caption, auto slot) {
        QAction* action = trayMenu_->addAction(Text(caption));
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    actSuspendPrint_ = add("actSuspendPrint", "Pozastavit další tisk", &TfrmSpoolgateMainForm::actSuspendPrintExecute);
    actSuspendPrint_->setCheckable(true);
    trayMenu_->addSeparator();
    actSetup_ = add("actSetup", "Nastavení programu", &TfrmSpoolgateMainForm::actSetupExecute);
    actSetup_->setVisible(::access((options_.ProgramFolder + kJobtunerName).c_str(), X_OK) == 0);
    trayMenu_->addSeparator();
    actCheckUpdate_ =
        add("actCheckUpdate", "Zjistit, zda existuje novější verze", &TfrmSpoolgateMainForm::actCheckUpdateExecute);
    actHelp_ = add("actHelp", "Nápověda", &TfrmSpoolgateMainForm::actHelpExecute);
    actAbout_ = add("actAbout", "O programu", &TfrmSpoolgateMainForm::actAboutExecute);
    trayMenu_->addSeparator();
    actCancelApplication_ =
        add("actCancelApplication", "Ukončit aplikaci Spoolgate", &TfrmSpoolgateMainForm::QuitApplication);
}

void TfrmSpoolgateMainForm::CreateWindowContent() {
    // The window shows the state and the menu's commands as buttons, for a desktop without a tray.
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(windowTitle(), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    status_ = new QLabel(this);
    status_->setObjectName("lblStatus");
    status_->setTextFormat(Qt::PlainText);
    layout->addWidget(status_);
    for (QAction* action : trayMenu_->actions()) {
        if (action->isSeparator()) {
            layout->addSpacing(6);
            continue;
        }
        auto* button = new QPushButton(action->text(), this);
        button->setObjectName(action->objectName().replace(0, 3, QStringLiteral("btn")));
        button->setCheckable(action->isCheckable());
        connect(button, &QPushButton::clicked, action, [action] { action->trigger(); });
        const auto follow = [button, action] {
            button->setVisible(action->isVisible());
            button->setEnabled(action->isEnabled());
            button->setChecked(action->isChecked());
        };
        connect(action, &QAction::changed, button, follow);
        follow();
        layout->addWidget(button);
    }
    layout->addStretch();
    // Wide enough for the window manager to show the title whole: the title (in bold, as title
    // bars mostly draw it) with room for the bar's icon and buttons on both sides.
    const QFontMetrics titleMetrics(bold);
    setMinimumWidth(titleMetrics.horizontalAdvance(windowTitle()) + 10 * titleMetrics.height());
    UpdateStatus();
}

void TfrmSpoolgateMainForm::CreateTray() {
    // Without a tray it runs the same (its window comes up when the program is started again), and
    // the icon shows once a tray comes, as when the monitor starts before the desktop's panel.
    // Without a display no tray comes: none is looked for.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        if (!trayWatch_ && HasDisplay()) {
            trayWatch_ = new QTimer(this);
            trayWatch_->setObjectName("TrayWatch");
            trayWatch_->setInterval(1000);
            connect(trayWatch_, &QTimer::timeout, this, [this] { CreateTray(); });
            trayWatch_->start();
        }
        return;
    }
    if (trayWatch_) {
        trayWatch_->stop();
        trayWatch_->deleteLater();  // its own time-out runs this
        trayWatch_ = nullptr;
    }
    tray_ = new QSystemTrayIcon(this);
    tray_->setObjectName("TrayIcon");
    tray_->setContextMenu(trayMenu_);
    connect(tray_, &QSystemTrayIcon::activated, this, &TfrmSpoolgateMainForm::TrayIconActivated);
    tray_->setToolTip(Text("Spoolgate - Tisk sestav DOSu"));
    ShowTrayImage(trayImage_);
    tray_->show();
}

void TfrmSpoolgateMainForm::TrayIconActivated(QSystemTrayIcon::ActivationReason reason) {
    // The tray itself opens the menu on the right button (Context).
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick ||
        reason == QSystemTrayIcon::MiddleClick) {
        trayMenu_->popup(QCursor::pos());
    }
}

void TfrmSpoolgateMainForm::PostStartForm() {
    if (!platform_.PostToSelf(WM_STARTFORM)) {
        QTimer::singleShot(0, this, [this] { StartForm(); });
    }
}

void TfrmSpoolgateMainForm::StartForm() {
    if (started_) return;
    started_ = true;
    if (!platform_.TakeInstanceLock(kApplicationTitle, IniFileInUse())) {
        if (options_.StayIdleIfSecond) {
            idle_ = true;  // in the tray, without settings, watches or timers
            UpdateStatus();
            return;
        }
        if (!DuplicateInstanceAllowed(options_.ProgramFolder)) {
            // Started again by hand: the running monitor shows its window (its commands without a
            // tray), and this one ends.
            delete messageNotifier_;
            messageNotifier_ = nullptr;
            platform_.UnregisterWindow();
            platform_.PostToRunning(kClassName, kTitle, WM_STARTFORM);
            // Whoever started it hears why it ended at once, and the exit code says so too.
            const std::string message =
                AlreadyRunningMessage(platform_.RunningInstanceNote(kApplicationTitle), ProgramFileName());
            std::fprintf(stderr, "%s\n", message.c_str());
            QCoreApplication::exit(kAlreadyRunningExitCode);
            return;
        }
    }
    bool checkUpdate = false;
    // The first question to the printer system may wait long for an answer; messages are answered
    // meanwhile, and what needs the settings waits for the step's end.
    starting_ = true;
    try {
        checkUpdate = monitor_.StartForm(options_.FirstRun);
    } catch (const MonitorStartError& e) {
        CannotStart(e.Message());
        return;
    } catch (const std::exception& e) {
        StopMsgDlg(Utf8ToAnsi("Chyba při startu Spoolgateu") + "\r\n" + e.what(), "Chyba");
    }
    starting_ = false;
    UpdateStatus();
    std::vector<TWindowMessage> early;
    early.swap(early_);
    for (const TWindowMessage& message : early) HandleMessage(message);
    if (OnStarted && !quitting_) OnStarted();
    // Not when the setup program was asked for: the user sets the program up first.
    if (!quitting_ && checkUpdate && OnCheckUpdate && OnCheckUpdate(false)) Quit();
}

void TfrmSpoolgateMainForm::CannotStart(const std::string& cause) {
    starting_ = false;
    quitting_ = true;
    // The lock and the window go before anything is shown: a corrected start runs at once, even
    // while this one's message waits for its OK.
    delete messageNotifier_;
    messageNotifier_ = nullptr;
    platform_.UnregisterWindow();
    platform_.ReleaseInstanceLock();
    // Whoever started it hears why it ended, and the exit code says so too.
    const std::string message = CannotStartMessage(cause);
    if (HasDisplay()) std::fprintf(stderr, "%s\n", AnsiToUtf8(message).c_str());
    StopMsgDlg(message, "Chyba");
    QCoreApplication::exit(kCannotStartExitCode);
}

bool TfrmSpoolgateMainForm::CheckForUpdate(bool manual) {
    const TMonitorSettings& settings = monitor_.Settings();
    if (updating_ || idle_ || (!manual && !settings.CheckWebUpdates)) return false;
    updating_ = true;
    TUpdateCheck::TOptions o;
    o.CheckWebUpdates = settings.CheckWebUpdates;
    o.UpdateServer = settings.UpdateServer;
    o.UpdatePublicKey = settings.UpdatePublicKey;
    o.InstalledVersion = ProgramVersion();
    o.ProgramFolder = options_.ProgramFolder;
    o.StateFolder = GetAppDataFolder();
    o.CaFile = options_.UpdateCaFile;
    bool started = false;
    try {
        o.TempFolder = GetSpoolgateTempDir();
        TQtUpdateHost host(this, [this](const std::string& text) { ReportError(text); });
        started = TUpdateCheck(host, std::move(o)).CheckForUpdate(manual);
    } catch (const std::exception& e) {
        ReportError(Utf8ToAnsi("Chyba při kontrole nové verze na webu.") + " :: " + e.what());
    }
    updating_ = false;
    return started;
}

void TfrmSpoolgateMainForm::QuitApplication() {
    monitor_.RequestQuit();
    // While a pass runs, it ends the application itself once its job has stopped.
    if (monitor_.FormCloseQuery() && !monitor_.Running()) Quit();
    UpdateStatus();
}

void TfrmSpoolgateMainForm::closeEvent(QCloseEvent* event) {
    event->ignore();
    // Closing the shown window only hides it again; the program goes on in the background.
    if (isVisible()) {
        hide();
        return;
    }
    QuitApplication();
}

void TfrmSpoolgateMainForm::ReadMessages() {
    for (const TWindowMessage& m : platform_.ReadMessages()) HandleMessage(m);
}

void TfrmSpoolgateMainForm::HandleMessage(const TWindowMessage& message) {
    // A test print or the setup asked for before the start step has loaded the settings, or while
    // it runs, waits for its end (a reload is the start step's own loading).
    if ((!started_ || starting_) && (message.Msg == WM_TESTPRINT || message.Msg == WM_OPENSETUP)) {
        early_.push_back(message);
        return;
    }
    // Messages other than these are ignored; other users' never reach us (the message layer).
    switch (message.Msg) {
    case WM_QUIT:
        // Another instance (-U, /Q) or the setup program: no questions.
        engine_.SetCancelled(true);
        Quit();
        break;
    case WM_STARTFORM:
        if (started_)
            ShowMainWindow();
        else
            StartForm();
        break;
    case WM_RELOADSETTINGS:
        if (started_ && !idle_) {
            try {
                monitor_.ReloadSettings();
            } catch (const std::exception& e) { ShowPrintError(e.what()); }
        }
        break;
    case WM_SETUPCLOSED:
        SetupEnded();
        break;
    case WM_OPENSETUP:
        actSetupExecute();
        break;
    case WM_TESTPRINT:
        if (started_ && !idle_) {
            monitor_.TestPrint(message.WParam, message.LParam);
            UpdateStatus();
        }
        break;
    default:
        break;
    }
}

void TfrmSpoolgateMainForm::ShowMainWindow() {
    UpdateStatus();
    showNormal();
    ForceForegroundWindow(this);
}

void TfrmSpoolgateMainForm::UpdateStatus() {
    if (!status_) return;
    std::string text;
    if (idle_)
        text = "Druhá spuštěná instance, netiskne.";
    else if (!monitor_.PrintingEnabled())
        text = started_ && !starting_ ? "Tisk je pozastaven." : "Spouští se…";
    else if (monitor_.Running())
        text = "Tiskne se.";
    else
        text = "Čeká na tiskové soubory.";
    status_->setText(Text(text.c_str()) + QStringLiteral("\n") + ToQString(Utf8ToAnsi(IniFileInUse())));
}

std::string TfrmSpoolgateMainForm::IniFileInUse() const {
    return options_.IniFile.empty() ? DefaultIniFile(options_.ProgramFolder) : options_.IniFile;
}

void TfrmSpoolgateMainForm::actSuspendPrintExecute() {
    monitor_.SetPrintingEnabled(!monitor_.PrintingEnabled());
    actSuspendPrint_->setChecked(!monitor_.PrintingEnabled());
    UpdateStatus();
}

void TfrmSpoolgateMainForm::actSetupExecute() {
    if (setupPid_ > 0) return;  // already open
    try {
        setupPid_ = StartProcess(BuildSetupCommand(options_.ProgramFolder, platform_.WindowHandle(), options_.IniFile),
                                 options_.ProgramFolder);
        actSetup_->setEnabled(false);
        setupWatch_->start();
    } catch (const std::exception&) {
        setupPid_ = -1;
        ShowPrintError(Utf8ToAnsi("Nastavení Spoolgate nelze spustit."));
    }
}

void TfrmSpoolgateMainForm::SetupEnded() {
    // The setup program says it closed while its process is still ending: the watch collects it.
    if (setupPid_ > 0) closingSetups_.push_back(setupPid_);
    setupPid_ = -1;
    actSetup_->setEnabled(true);
    CollectEndedSetups();
}

void TfrmSpoolgateMainForm::CollectEndedSetups() {
    std::erase_if(closingSetups_, [](pid_t pid) {
        int status = 0;
        return ::waitpid(pid, &status, WNOHANG) != 0;
    });
    if (setupPid_ <= 0 && closingSetups_.empty())
        setupWatch_->stop();
    else if (!setupWatch_->isActive())
        setupWatch_->start();
}

void TfrmSpoolgateMainForm::actCheckUpdateExecute() {
    if (!OnCheckUpdate) {
        OKMsgDlg(Utf8ToAnsi("Zjištění novější verze není v této instalaci k dispozici."), FromQString(windowTitle()));
        return;
    }
    if (OnCheckUpdate(true)) Quit();
}

void TfrmSpoolgateMainForm::actHelpExecute() {
    // The help page beside the program, in the desktop's browser; the error list says when it
    // fails, also when the desktop finds no browser for it.
    OpenHelpPage(this, options_.ProgramFolder, kMainHelpContext,
                 [this](const std::string& message) { ShowPrintError(message); });
}

void TfrmSpoolgateMainForm::actAboutExecute() {
    TAboutForm about(IniFileInUse(), DefaultIniFile(options_.ProgramFolder));
    // Modal to no window: the tray menu stays usable while the window is open, and the command
    // is off until it closes.
    about.setWindowModality(Qt::WindowModal);
    actAbout_->setEnabled(false);
    about.exec();
    actAbout_->setEnabled(true);
}

void TfrmSpoolgateMainForm::ShowPrintError(const std::string& message, const std::exception* error,
                                           const TReportedFile& file) {
    const TErrorRow row = TErrorRow::Of(message, error, file);
    if (!errors_) errors_ = new TfrmErrors(this);
    const bool first = errors_->AddMessage(StampDateTime(), row.Message, row.Exception);
    // A repeat does not bring a list the user closed back again.
    if (first) errors_->show();
    // A repeat of a listed error is in the log already.
    if (error && first) TExceptionDialog::LogExceptionReport(message, *error, ErrorLogFile);
    const std::string text = row.Line();
    if (OnErrorLine) {
        OnErrorLine(text);
    } else {
        // A name of another user's choosing in it is shown, not obeyed by the terminal.
        std::fprintf(stderr, "%s\n", AnsiToUtf8(EscapeControlsKeepingLines(text)).c_str());
        std::fflush(stderr);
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
    if (image < 0 || image > 2) return;
    const bool changed = image != trayImage_;
    trayImage_ = image;
    if (actSuspendPrint_) actSuspendPrint_->setChecked(image == 2);
    if (tray_ && (changed || tray_->icon().isNull())) tray_->setIcon(TrayPicture(image));
    if (changed) UpdateStatus();
}

void TfrmSpoolgateMainForm::ShowWarning(const std::string& text) { ExclMsgDlg(text, FromQString(windowTitle())); }

void TfrmSpoolgateMainForm::ProcessMessages() { QCoreApplication::processEvents(); }

void TfrmSpoolgateMainForm::ReportError(const std::string& text) { ShowPrintError(text); }

void TfrmSpoolgateMainForm::Quit() {
    quitting_ = true;
    // A call to a silent scheduler gives up at once, and no other waits for it again.
    EndCupsCalls();
    // Ends whatever windows show. (Qt's quit() first asks every shown window to close, and this
    // window's close only hides it: the program would hide its window and go on.)
    QCoreApplication::exit(0);
}

bool TfrmSpoolgateMainForm::AskYesNo(const std::string& text) {
    // No is the focused answer, and the answer where nobody can answer.
    return YesNoMsgDlg(text, FromQString(windowTitle()), MB_DEFBUTTON2);
}

void TfrmSpoolgateMainForm::PostOpenSetup() {
    // Posted: the setup program opens once the start step is over.
    if (!platform_.PostToSelf(WM_OPENSETUP)) QTimer::singleShot(0, this, [this] { actSetupExecute(); });
}

bool TfrmSpoolgateMainForm::WatchesPrintFolder(int pathIndex) { return platform_.Watching(pathIndex); }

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
