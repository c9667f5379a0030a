#pragma once

#include "monitor/IMonitorHost.h"
#include "monitor/TSpoolgateMonitor.h"
#include "monitor/app/TMonitorPlatform.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QSocketNotifier;
class QSystemTrayIcon;
class QTimer;

namespace sg {

// The monitor's main window: never shown, registered in the message layer so that the other
// programs find it, with the tray icon where the desktop has a tray. It runs the monitor's logic
// (TSpoolgateMonitor) on its timers, folder watches and messages.
class TfrmSpoolgateMainForm : public QWidget, public IMonitorHost {
    Q_OBJECT

public:
    struct TOptions {
        std::string ProgramFolder;      // ending in "/"
        bool StayIdleIfSecond = false;  // /D
        bool FirstRun = false;          // no SPOOLGATE.INI when the program started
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

    TSpoolgateMonitor& Monitor() { return monitor_; }
    // True when this instance stays without settings, watches and timers (a second instance).
    bool Idle() const { return idle_; }
    // Who is told about the installed printers (the printer layer); none: no printer is.
    std::function<bool(const std::string&)> PrinterLookup;
    // Where error-list lines go (by default standard error).
    std::function<void(const std::string&)> OnErrorLine;

    // IMonitorHost
    void StartPrintTimer(int intervalMs) override;
    void StopPrintTimer() override;
    void StartSpyTimer(int intervalMs) override;
    void StopSpyTimer() override;
    void ShowTrayImage(int image) override;
    void ProcessMessages() override;
    void ReportError(const std::string& text) override;
    void Quit() override;
    bool AskYesNo(const std::string& text) override;
    void PostOpenSetup() override;
    void WatchPrintFolders(const TPathList& paths) override;
    bool IsPrinterInstalled(const std::string& name) override;
    void SetProcessPriority(int priority) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void HandleMessage(std::uint32_t msg);
    void ReadMessages();
    void CreateTray();

    TMonitorPlatform& platform_;
    IPrintEngine& engine_;
    TOptions options_;
    TSpoolgateMonitor monitor_;
    QTimer* tmPrint_;
    QTimer* spyTimer_;
    QSystemTrayIcon* tray_ = nullptr;
    QMenu* trayMenu_ = nullptr;
    QAction* suspendAction_ = nullptr;
    QSocketNotifier* messageNotifier_ = nullptr;
    std::vector<std::unique_ptr<QSocketNotifier>> watchNotifiers_;
    bool started_ = false;
    bool idle_ = false;
};

}  // namespace sg
