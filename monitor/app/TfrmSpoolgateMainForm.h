#pragma once

#include "engine/host/TReportedFile.h"
#include "monitor/IMonitorHost.h"
#include "monitor/TSpoolgateMonitor.h"
#include "monitor/app/TMonitorPlatform.h"

#include <QSystemTrayIcon>
#include <QWidget>

#include <sys/types.h>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QSocketNotifier;
class QTimer;

namespace sg {

class TfrmErrors;

// The monitor's main window, registered in the message layer so that the other programs find it,
// with the tray icon and its menu where the desktop has a tray. It runs the monitor's logic
// (TSpoolgateMonitor) on its timers, folder watches and messages. The window itself stays hidden;
// it shows the same commands as the tray menu when asked to (WM_STARTFORM after the start, which
// a second start of the program posts before it ends).
class TfrmSpoolgateMainForm : public QWidget, public IMonitorHost {
    Q_OBJECT

public:
    struct TOptions {
        std::string ProgramFolder;      // ending in "/"
        bool StayIdleIfSecond = false;  // /D
        bool FirstRun = false;          // no SPOOLGATE.INI when the program started
        std::string IniFile;            // the settings file of -I, "" for SPOOLGATE.INI
        // The update server's trusted certificates; "" for the system's store.
        std::string UpdateCaFile;
    };

    TfrmSpoolgateMainForm(TMonitorPlatform& platform, IPrintEngine& engine, ISettingsStore& store,
                          ISpoolFileCheck& check, TOptions options);
    ~TfrmSpoolgateMainForm() override;

    static constexpr const char* kClassName = "TfrmSpoolgateMainForm";
    static constexpr const char* kTitle = "SPOOLGATE";
    static constexpr const char* kApplicationTitle = "Spoolgate";

    // Queues the start step behind the events already waiting (WM_STARTFORM to itself).
    void PostStartForm();
    // The start step: instance rule, settings, first run, first pass, timer.
    void StartForm();
    // The tray's quit command.
    void QuitApplication();
    // The update check (TUpdateCheck) with the current settings, what the program sets as
    // OnCheckUpdate: manual when the user asked for it (the tray's "Zjistit, zda existuje novější
    // verze"), automatic once a day after the start step. True when an installer was started and
    // the application must end (never on Linux). While a check runs, another returns false at once.
    bool CheckForUpdate(bool manual);

    TSpoolgateMonitor& Monitor() { return monitor_; }
    // True when this instance stays without settings, watches and timers (a second instance).
    bool Idle() const { return idle_; }
    // Who is told about the installed printers (the printer layer); none: no printer is.
    std::function<bool(const std::string&)> PrinterLookup;
    // Where error-list lines go besides the list (by default standard error).
    std::function<void(const std::string&)> OnErrorLine;
    // The error log the exception reports go to ("" for the program's own).
    std::string ErrorLogFile;
    // The update check, set by the program: manual when asked for from the menu, automatic after
    // the start step (unless the setup program was asked for). True when it started an installer,
    // and the program then ends. None: the menu says the check is not available.
    std::function<bool(bool manual)> OnCheckUpdate;
    // Run once the start step of the instance that prints is over (the window, the tray and the
    // messages already answer): what may wait long for the printer system, such as settling the
    // jobs that an earlier program left.
    std::function<void()> OnStarted;

    // An error for the error list (also the engine's OnError): line breaks become blanks; with an
    // exception, what its text adds to the message goes into the row and a report into the error
    // log. file: the file whose job reports, which the row names (TErrorRow); an empty name for
    // reports of no job. Windows-1250.
    void ShowPrintError(const std::string& message, const std::exception* error = nullptr,
                        const TReportedFile& file = {});
    // The error list, once the first error created it.
    TfrmErrors* ErrorList() const { return errors_; }
    // The tray menu (also offered by the window itself where there is no tray).
    QMenu* TrayMenu() const { return trayMenu_; }

    // The tray commands.
    void actSuspendPrintExecute();
    void actSetupExecute();
    void actCheckUpdateExecute();
    void actHelpExecute();
    void actAboutExecute();
    // A click on the tray icon: either button opens the menu (the right one through the tray).
    void TrayIconActivated(QSystemTrayIcon::ActivationReason reason);
    // The setup program's process while it runs, else -1.
    pid_t SetupProcess() const { return setupPid_; }

    // IMonitorHost
    void StartPrintTimer(int intervalMs) override;
    void StopPrintTimer() override;
    void StartSpyTimer(int intervalMs) override;
    void StopSpyTimer() override;
    void ShowTrayImage(int image) override;
    void ShowWarning(const std::string& text) override;
    void ProcessMessages() override;
    void ReportError(const std::string& text) override;
    void Quit() override;
    bool AskYesNo(const std::string& text) override;
    void PostOpenSetup() override;
    void WatchPrintFolders(const TPathList& paths) override;
    bool WatchesPrintFolder(int pathIndex) override;
    bool IsPrinterInstalled(const std::string& name) override;
    void SetProcessPriority(int priority) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void HandleMessage(const TWindowMessage& message);
    void ReadMessages();
    void CreateMenu();
    void CreateTray();
    void CreateWindowContent();
    void ShowMainWindow();
    void UpdateStatus();
    void SetupEnded();
    // The start step failed for want of settings (MonitorStartError): the program says why and
    // ends with kCannotStartExitCode, its lock and window given up first.
    void CannotStart(const std::string& cause);
    // Collects the setup programs that said they closed once their processes have ended.
    void CollectEndedSetups();
    std::string IniFileInUse() const;

    TMonitorPlatform& platform_;
    IPrintEngine& engine_;
    TOptions options_;
    TSpoolgateMonitor monitor_;
    QTimer* tmPrint_;
    QTimer* spyTimer_;
    QSystemTrayIcon* tray_ = nullptr;
    QTimer* trayWatch_ = nullptr;  // while there is no tray: looks for one every second
    QMenu* trayMenu_ = nullptr;
    QAction* actSuspendPrint_ = nullptr;
    QAction* actSetup_ = nullptr;
    QAction* actCheckUpdate_ = nullptr;
    QAction* actHelp_ = nullptr;
    QAction* actAbout_ = nullptr;
    QAction* actCancelApplication_ = nullptr;
    QLabel* status_ = nullptr;
    TfrmErrors* errors_ = nullptr;
    QTimer* setupWatch_;
    pid_t setupPid_ = -1;
    // Setup programs that said they closed and whose processes had not ended yet.
    std::vector<pid_t> closingSetups_;
    int trayImage_ = 0;
    QSocketNotifier* messageNotifier_ = nullptr;
    std::vector<std::unique_ptr<QSocketNotifier>> watchNotifiers_;
    std::vector<TWindowMessage> early_;  // messages that came before the start step
    bool started_ = false;
    bool starting_ = false;  // the start step runs
    bool idle_ = false;
    bool updating_ = false;
    bool quitting_ = false;
};

}  // namespace sg
