#pragma once

#include "testsupport/ChildProcess.h"

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sg::test {

// A private X display for the tests that need a real window system: Xvfb on a display number it
// picks itself (never one in use), with openbox as its window manager, which keeps the desktop's
// work area clear of docks and panels as desktops do, and on request a system tray (trayer, docked
// at the bottom right). Programs started with Environment() show there; the X tools (xwininfo,
// xdotool, scrot) look at it. Ends them all when it goes.
class XSession {
public:
    using TEnvironment = std::vector<std::pair<std::string, std::string>>;

    // "" when Xvfb, openbox, trayer and the X tools are installed (scripts/install-deps installs
    // them), else what is missing. A test without them skips so that a strict run fails:
    //     if (auto why = XSession::UnavailableReason(); !why.empty()) SG_SKIP_MISSING_TOOL() << why;
    static std::string UnavailableReason();

    // folder: where the servers' output and the window manager's home go.
    explicit XSession(const std::filesystem::path& folder, int width = 1024, int height = 768);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // ":<number>"
    const std::string& Display() const { return display_; }
    // The display for a Qt program (the xcb platform) and for the X tools.
    TEnvironment Environment() const;

    // Starts the tray and waits for its window.
    void StartTray();
    const ChildProcess* Tray() const { return tray_.get(); }

    // Runs an X tool on the display to its end; its standard output ("" when it failed).
    std::string Tool(const std::string& program, const std::vector<std::string>& arguments) const;

    // A window as xwininfo sees it: its place in its parent and on the screen, and its parent.
    struct TWindow {
        unsigned long Id = 0;
        unsigned long Parent = 0;
        int X = 0, Y = 0;              // in the parent
        int ScreenX = 0, ScreenY = 0;  // on the screen
        int Width = 0, Height = 0;
        bool Viewable = false;
    };
    std::optional<TWindow> Window(unsigned long id) const;
    unsigned long Root() const;
    // The windows a process made (their _NET_WM_PID).
    std::vector<unsigned long> WindowsOf(pid_t pid) const;
    // A picture of the whole screen as a PNG file; false when it could not be taken.
    bool Screenshot(const std::string& pngFile) const;

private:
    std::filesystem::path folder_;
    std::string display_;
    std::unique_ptr<ChildProcess> server_;
    std::unique_ptr<ChildProcess> windowManager_;
    std::unique_ptr<ChildProcess> tray_;
};

}  // namespace sg::test
