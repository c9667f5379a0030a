#pragma once

#include "platform/messages/WindowMessages.h"

#include <functional>
#include <string>
#include <vector>

namespace sg {

// Jobtuner's line to the running monitor over the message layer: the monitor's window by its
// class, the messages after a save, at closing and for test prints, and the restart of a monitor
// that Jobtuner has no handle of. Only windows of the same user can be reached (the layer's
// sockets are private to the user).
class TMonitorLink {
public:
    static constexpr const char* kMonitorClass = "TfrmSpoolgateMainForm";
    static constexpr const char* kMonitorTitle = "SPOOLGATE";

    // folder: the message layer's folder ("" the user's runtime folder).
    explicit TMonitorLink(std::string folder = {}) : folder_(std::move(folder)) {}

    // The monitor's main window by its class; 0 when none runs.
    HWND FindMonitor() const;
    HWND Window = 0;

    // Each posts to Window when it is not 0 and answers whether the message was placed.
    bool PostReloadSettings() const;
    bool PostSetupClosed() const;
    // wParam 1 basic page and fonts, 2 pictures, 3 bar codes, 4 QR codes.
    bool PostTestPrint(int kind) const;

    enum class TRestart { NoMonitor, Restarted, StillRunning, NoProgram };
    // Without a handle: asks the monitor window (class and title) to quit, waits up to waitMs
    // while letting events run, and starts the monitor's program again on the same settings file
    // (-I= when iniFile is not the default one). iniFile and program are file-system paths.
    TRestart RestartMonitor(const std::string& program, const std::string& iniFile, bool defaultIni,
                            const std::function<void()>& pump, int waitMs = 500) const;

    // The test-print files of the program folder that exist, in menu order, with their wParam.
    struct TTestPrint {
        int Kind;
        std::string FileName;
    };
    static std::vector<TTestPrint> AvailableTestPrints(const std::string& programFolder);

private:
    std::string folder_;
};

}  // namespace sg
