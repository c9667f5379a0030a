#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace sg {

// Window messages between the programs of one user. A window (TMessageWindow) is a listening
// socket in the runtime folder plus a small file that names its class and title; a window handle
// is the number both files are named after, so it can travel on a command line as a decimal number.
// Every function that takes a folder uses SpoolgateRuntimeFolder() when it is "" (tests and
// callers that keep several rooms apart pass their own).

using HWND = std::uint32_t;  // 0 is no window
constexpr HWND kMaxWindowHandle = 0x7fffffff;

constexpr std::uint32_t WM_QUIT = 0x0012;
constexpr std::uint32_t WM_USER = 0x0400;
// The monitor's messages: posted by the setup program (reload, setup closed, test print) and by
// the monitor to itself (open setup, start).
constexpr std::uint32_t WM_RELOADSETTINGS = WM_USER + 200;
constexpr std::uint32_t WM_SETUPCLOSED = WM_USER + 201;
constexpr std::uint32_t WM_OPENSETUP = WM_USER + 202;
constexpr std::uint32_t WM_TESTPRINT = WM_USER + 203;
constexpr std::uint32_t WM_STARTFORM = WM_USER + 204;

// One message as the receiving window reads it.
struct TWindowMessage {
    std::uint32_t Msg = 0;
    std::int64_t WParam = 0;
    std::int64_t LParam = 0;
    pid_t SenderPid = 0;  // the posting process, as the kernel vouches for it
};

// The newest live window whose class and title match, ignoring letter case (Windows-1250); an
// empty className or title matches any. Windows of dead processes met on the way are removed.
// 0 when there is none or the folder cannot be used.
HWND FindWindow(std::string_view className, std::string_view title, const std::string& folder = {});

// True when the window exists and its process still runs.
bool IsWindow(HWND window, const std::string& folder = {});

// Places the message in the window's queue and returns at once, never waiting for the receiver.
// False when the window does not exist (its leftovers are then removed), when its queue is full,
// or when the folder cannot be used.
bool PostMessage(HWND window, std::uint32_t msg, std::int64_t wParam = 0, std::int64_t lParam = 0,
                 const std::string& folder = {});

}  // namespace sg
