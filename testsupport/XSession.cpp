/*
 * Runs a private X display for tests: Xvfb is started in the given folder and reports its display
 * number through -displayfd, then openbox is started on that display with a home folder inside the
 * folder, and the constructor returns only once openbox has set its work area on the root window.
 * StartTray adds a trayer panel on request. The remaining methods run X tools with DISPLAY set to
 * this session and read their text output, so every query and the screenshot see only this
 * display.
 */
#include "testsupport/XSession.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace sg::test {

namespace {

// UnavailableReason checks these in order and names the first that is not executable, so one
// missing tool is reported at a time.
const char* const kTools[] = {"/usr/bin/Xvfb",    "/usr/bin/openbox", "/usr/bin/trayer", "/usr/bin/xwininfo",
                              "/usr/bin/xdotool", "/usr/bin/xprop",   "/usr/bin/scrot"};

// The number after "<label>" in xwininfo's output (decimal, or hexadecimal after "0x").
std::optional<unsigned long> Field(const std::string& text, const std::string& label) {
    // Only the first occurrence of the label counts, and strtol with base 0 skips blanks and reads
    // "0x" as hexadecimal, so "Width: 640" gives 640 and "Window id: 0x400007" gives 4194311.
    const std::size_t at = text.find(label);
    if (at == std::string::npos) return std::nullopt;
    const char* start = text.c_str() + at + label.size();
    char* end = nullptr;
    const long value = std::strtol(start, &end, 0);
    if (end == start) return std::nullopt;
    return static_cast<unsigned long>(value);
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::string XSession::UnavailableReason() {
    for (const char* tool : kTools)
        if (::access(tool, X_OK) != 0) return std::string(tool) + " is not installed (scripts/install-deps)";
    return {};
}

XSession::XSession(const std::filesystem::path& folder, int width, int height) : folder_(folder) {
    std::filesystem::create_directories(folder_ / "home");
    // The server writes the display number it took to standard output once it accepts clients.
    server_ = std::make_unique<ChildProcess>(
        "/usr/bin/Xvfb",
        std::vector<std::string>{"-displayfd", "1", "-screen", "0",
                                 std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp"},
        std::vector<std::pair<std::string, std::string>>{}, (folder_ / "xvfb").string());
    // Filled in by the wait loop below, which ends either when a full line has arrived or when
    // Xvfb has exited.
    std::string number;
    WaitUntil(
        [&] {
            number = ReadFile(folder_ / "xvfb.out");
            return number.find('\n') != std::string::npos || !server_->Running();
        },
        std::chrono::seconds(30));
    if (number.find('\n') == std::string::npos) throw std::runtime_error("Xvfb did not start: " + server_->Stderr());
    // Only the first line is used: "99\n" becomes ":99".
    display_ = ":" + number.substr(0, number.find('\n'));
    windowManager_ = std::make_unique<ChildProcess>(
        "/usr/bin/openbox", std::vector<std::string>{"--sm-disable"},
        std::vector<std::pair<std::string, std::string>>{{"DISPLAY", display_},
                                                         {"HOME", (folder_ / "home").string()},
                                                         {"XDG_CONFIG_HOME", (folder_ / "home/.config").string()}},
        (folder_ / "openbox").string());
    // Ready once it has announced its work area on the root window.
    if (!WaitUntil(
            [&] {
                // Tool returns "" when xprop fails, and the property's value is printed after " =
                // " only once it is set.
                return Tool("/usr/bin/xprop", {"-root", "_NET_WORKAREA"}).find(" = ") != std::string::npos;
            },
            std::chrono::seconds(30)))
        throw std::runtime_error("openbox did not start: " + windowManager_->Stderr());
}

// Clients go first (the tray, then the window manager), and the X server they connect to goes
// last.
XSession::~XSession() {
    tray_.reset();
    windowManager_.reset();
    server_.reset();
}

void XSession::StartTray() {
    tray_ = std::make_unique<ChildProcess>(
        "/usr/bin/trayer", std::vector<std::string>{"--edge", "bottom", "--align", "right", "--widthtype", "request"},
        std::vector<std::pair<std::string, std::string>>{{"DISPLAY", display_}}, (folder_ / "trayer").string());
    // The wait ends on a trayer window or on trayer's exit; the Running check afterwards tells the
    // two apart.
    if (!WaitUntil([&] { return !WindowsOf(tray_->Pid()).empty() || !tray_->Running(); }, std::chrono::seconds(30)) ||
        !tray_->Running())
        throw std::runtime_error("trayer did not start: " + tray_->Stderr());
}

XSession::TEnvironment XSession::Environment() const {
    return {{"DISPLAY", display_}, {"QT_QPA_PLATFORM", "xcb"}, {"XAUTHORITY", ""}};
}

std::string XSession::Tool(const std::string& program, const std::vector<std::string>& arguments) const {
    std::string out;
    // A failing or timed-out tool yields "", so callers' searches in the output find nothing.
    if (ChildProcess::Run(program, arguments, {{"DISPLAY", display_}}, (folder_ / "tool").string(), &out, nullptr,
                          std::chrono::seconds(30)) != 0)
        return {};
    return out;
}

std::optional<XSession::TWindow> XSession::Window(unsigned long id) const {
    // xwininfo is given the id in hexadecimal, so 4194311 becomes "0x400007".
    const std::string hex = "0x" + [&] {
        std::ostringstream s;
        s << std::hex << id;
        return s.str();
    }();
    const std::string info = Tool("/usr/bin/xwininfo", {"-id", hex});
    const std::string tree = Tool("/usr/bin/xwininfo", {"-children", "-id", hex});
    TWindow window;
    window.Id = id;
    const auto screenX = Field(info, "Absolute upper-left X:");
    const auto screenY = Field(info, "Absolute upper-left Y:");
    const auto x = Field(info, "Relative upper-left X:");
    const auto y = Field(info, "Relative upper-left Y:");
    const auto width = Field(info, "Width:");
    const auto height = Field(info, "Height:");
    const auto parent = Field(tree, "Parent window id:");
    // A window that has gone, or a failed xwininfo run, leaves fields missing and gives no window
    // at all.
    if (!screenX || !screenY || !x || !y || !width || !height || !parent) return std::nullopt;
    window.ScreenX = static_cast<int>(*screenX);
    window.ScreenY = static_cast<int>(*screenY);
    window.X = static_cast<int>(*x);
    window.Y = static_cast<int>(*y);
    window.Width = static_cast<int>(*width);
    window.Height = static_cast<int>(*height);
    window.Parent = *parent;
    window.Viewable = info.find("Map State: IsViewable") != std::string::npos;
    return window;
}

// 0 when xwininfo's root output cannot be read.
unsigned long XSession::Root() const { return Field(Tool("/usr/bin/xwininfo", {"-root"}), "Window id:").value_or(0); }

std::vector<unsigned long> XSession::WindowsOf(pid_t pid) const {
    std::vector<unsigned long> windows;
    // Every window of the process: all conditions must hold, and the empty pattern matches any name.
    std::istringstream lines(Tool("/usr/bin/xdotool", {"search", "--all", "--pid", std::to_string(pid), ""}));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) windows.push_back(std::stoul(line));
    return windows;
}

bool XSession::Screenshot(const std::string& pngFile) const {
    // The old file is removed first, so the exists check reflects only this scrot run.
    std::filesystem::remove(pngFile);
    Tool("/usr/bin/scrot", {"--overwrite", pngFile});
    return std::filesystem::exists(pngFile);
}

}  // namespace sg::test
