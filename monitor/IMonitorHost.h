#pragma once

#include "settings/TPathRec.h"

#include <string>

namespace sg {

// What the monitor's logic asks of the window that runs it: timers, the tray, the error list, the
// message queue, questions, the folder watch. The program implements it with Qt; tests with a fake.
class IMonitorHost {
public:
    virtual ~IMonitorHost() = default;

    // The periodic pass; an interval of 0 leaves it off.
    virtual void StartPrintTimer(int intervalMs) = 0;
    virtual void StopPrintTimer() = 0;
    // One pass soon (after a folder change, or when a file needs a moment more).
    virtual void StartSpyTimer(int intervalMs) = 0;
    virtual void StopSpyTimer() = 0;

    // 0 idle, 1 processing a file, 2 printing suspended.
    virtual void ShowTrayImage(int image) = 0;
    // Lets queued events run once (tray commands, messages, folder changes).
    virtual void ProcessMessages() = 0;
    // A line for the error list (Windows-1250 text).
    virtual void ReportError(const std::string& text) = 0;
    // Ends the application.
    virtual void Quit() = 0;
    // A warning box with OK (Windows-1250 text).
    virtual void ShowWarning(const std::string& text) = 0;
    // A yes/no question with the main window's caption; true for yes.
    virtual bool AskYesNo(const std::string& text) = 0;
    // Opens the setup program (posted, so it runs after the start step).
    virtual void PostOpenSetup() = 0;

    // Watches the print folders (Status above 0, Path not empty) and their "KTISKU/" for changes.
    virtual void WatchPrintFolders(const TPathList& paths) = 0;
    // Whether that watch runs now on the print folder of that index and its "KTISKU/", so that
    // every change there is reported (a watch that cannot tell: false).
    virtual bool WatchesPrintFolder(int /*pathIndex*/) { return false; }
    // Whether a printer of that name (Windows-1250, letter case ignored) is installed; throws when
    // the scheduler cannot be asked (down, or silent past the program's patience).
    virtual bool IsPrinterInstalled(const std::string& name) = 0;
    // 0 normal, 1 high, 2 highest; other values leave the priority as it is.
    virtual void SetProcessPriority(int priority) = 0;
};

}  // namespace sg
