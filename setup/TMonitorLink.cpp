/*
 * Reaches the monitor through the message layer: it finds the monitor's window, posts the reload,
 * closed and test-print messages, and restarts it. Every call passes folder_, so all of them use
 * the same message layer folder.
 */
#include "setup/TMonitorLink.h"

#include "base/process/Process.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace sg {
namespace {

bool IsFile(const std::string& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// Passes an empty title, unlike RestartMonitor, which gives both class and title.
HWND TMonitorLink::FindMonitor() const { return FindWindow(kMonitorClass, "", folder_); }

bool TMonitorLink::PostReloadSettings() const {
    return Window != 0 && PostMessage(Window, WM_RELOADSETTINGS, 0, 0, folder_);
}

bool TMonitorLink::PostSetupClosed() const { return Window != 0 && PostMessage(Window, WM_SETUPCLOSED, 0, 0, folder_); }

bool TMonitorLink::PostTestPrint(int kind) const {
    return Window != 0 && PostMessage(Window, WM_TESTPRINT, kind, 0, folder_);
}

TMonitorLink::TRestart TMonitorLink::RestartMonitor(const std::string& program, const std::string& iniFile,
                                                    bool defaultIni, const std::function<void()>& pump,
                                                    int waitMs) const {
    const HWND monitor = FindWindow(kMonitorClass, kMonitorTitle, folder_);
    if (monitor == 0) return TRestart::NoMonitor;
    PostMessage(monitor, WM_QUIT, 0, 0, folder_);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    // Polls every 10 ms until the window is gone or waitMs runs out, calling pump so the caller's
    // events keep running meanwhile.
    while (std::chrono::steady_clock::now() < until && IsWindow(monitor, folder_)) {
        if (pump) pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (IsWindow(monitor, folder_)) return TRestart::StillRunning;
    if (!IsFile(program)) return TRestart::NoProgram;
    TProcessCommand command{program, {}};
    if (!defaultIni) command.Arguments.push_back("-I=" + iniFile);
    // Keeps the text up to and including the last '/'; with no '/', npos + 1 wraps to 0 and the
    // folder is empty.
    const std::string folder = program.substr(0, program.find_last_of('/') + 1);
    StartDetachedProcess(command, folder);
    return TRestart::Restarted;
}

std::vector<TMonitorLink::TTestPrint> TMonitorLink::AvailableTestPrints(const std::string& programFolder) {
    static const TTestPrint all[] = {
        {1, "Test.TXT"}, {2, "TestImage.TXT"}, {3, "TestBarCode.TXT"}, {4, "TestQRCode.TXT"}};
    std::vector<TTestPrint> found;
    for (const TTestPrint& t : all)
        if (IsFile(programFolder + t.FileName)) found.push_back(t);
    return found;
}

}  // namespace sg
