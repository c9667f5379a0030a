#pragma once

// Private to the message layer: how windows appear in the runtime folder and what travels on
// their sockets.
//
// A window with handle H is two entries of the folder:
// - "H.sock", a listening SOCK_SEQPACKET socket; each message is one connection that carries one
//   TWireMessage and is closed;
// - "H.wnd", which names the window's class and title. Its process holds an exclusive flock on it
//   for the window's life, so a window whose file can be locked by anyone else is dead.
// A window is created as: bind "H.sock" (binding fails when the name is taken, which makes the
// handle ours), listen, write "H.new", lock it and rename it to "H.wnd". It is visible to
// FindWindow only once it can receive.

#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/messages/WindowMessages.h"

namespace sg::detail {

struct TWireMessage {
    char Magic[4];
    std::uint32_t Msg;
    std::int64_t WParam;
    std::int64_t LParam;
};
static_assert(sizeof(TWireMessage) == 24, "the record on the wire has a fixed size");
constexpr char kWireMagic[4] = {'S', 'G', 'W', 'M'};

// The folder to use: folder itself, or the runtime folder when it is "". Ends in "/".
// Raises IoError when the runtime folder cannot be used.
std::string MessageFolder(const std::string& folder);

std::string WindowSocketName(const std::string& folder, HWND window);
std::string WindowInfoName(const std::string& folder, HWND window);
std::string WindowNewInfoName(const std::string& folder, HWND window);
// The handle a "H.wnd" entry is named after, 0 for any other name.
HWND HandleOfInfoName(std::string_view name);

// Fills address with a socket path; false when the path does not fit.
bool SocketAddress(const std::string& path, sockaddr_un& address, socklen_t& length);

struct TWindowInfo {
    std::string ClassName;
    std::string Title;
};
std::string EncodeWindowInfo(const TWindowInfo& info);
bool DecodeWindowInfo(std::string_view data, TWindowInfo& info);

enum class TWindowState { Missing, Alive, Dead };
// Looks at the window's file: missing, held by a live process (its info is then read into info
// when given), or left by a dead one. A dead window's entries are removed.
TWindowState ProbeWindow(const std::string& folder, HWND window, TWindowInfo* info = nullptr);

}  // namespace sg::detail
