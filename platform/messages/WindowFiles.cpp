/*
 * Names and encodes the entries a window keeps in the message folder, and judges whether a window
 * still lives. A name is the folder, which MessageFolder ends in '/', plus the decimal handle and
 * a suffix; HandleOfInfoName inverts the .wnd form. ProbeWindow ties these together. It opens the
 * info file and takes a failed shared flock as the sign of a live owner, whose info it decodes. If
 * the lock is granted, it deletes both entries of the dead window.
 */
#include "platform/messages/WindowFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "base/UniqueFd.h"
#include "platform/messages/RuntimeFolder.h"

namespace sg::detail {
namespace {

constexpr std::string_view kInfoMagic{"SGWND1\0", 7};
constexpr size_t kMaxInfoSize = 8192;

// Reads to end of file. Past kMaxInfoSize bytes it returns empty, which DecodeWindowInfo rejects.
// A read error ends the loop with what was read so far.
std::string ReadSmallFile(int fd) {
    std::string data;
    char buffer[1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        data.append(buffer, static_cast<size_t>(n));
        if (data.size() > kMaxInfoSize) return {};
    }
    return data;
}

}  // namespace

// An empty folder selects SpoolgateRuntimeFolder(). Otherwise one '/' is added when missing, so
// "dir" and "dir/" both give "dir/".
std::string MessageFolder(const std::string& folder) {
    if (folder.empty()) return SpoolgateRuntimeFolder();
    return folder.back() == '/' ? folder : folder + "/";
}

std::string WindowSocketName(const std::string& folder, HWND window) {
    return folder + std::to_string(window) + ".sock";
}

std::string WindowInfoName(const std::string& folder, HWND window) { return folder + std::to_string(window) + ".wnd"; }

std::string WindowNewInfoName(const std::string& folder, HWND window) {
    return folder + std::to_string(window) + ".new";
}

// Accepts only what std::to_string writes: 1 to 10 digits, no leading zero, at most
// kMaxWindowHandle. "123.wnd" gives 123, while "0.wnd", "0123.wnd", "12a.wnd" and "2147483648.wnd"
// give 0. Ten digits cannot overflow the 64-bit accumulator.
HWND HandleOfInfoName(std::string_view name) {
    constexpr std::string_view suffix = ".wnd";
    if (!name.ends_with(suffix)) return 0;
    name.remove_suffix(suffix.size());
    if (name.empty() || name.size() > 10 || name.front() == '0') return 0;
    std::uint64_t value = 0;
    for (char c : name) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value <= kMaxWindowHandle ? static_cast<HWND>(value) : 0;
}

// The path must be shorter than sun_path, so that a NUL from the memset ends it; length counts
// that NUL. An empty path is refused.
bool SocketAddress(const std::string& path, sockaddr_un& address, socklen_t& length) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    return true;
}

std::string EncodeWindowInfo(const TWindowInfo& info) {
    std::string data(kInfoMagic);
    data += info.ClassName;
    data += '\0';
    data += info.Title;
    data += '\0';
    return data;
}

// Accepts only the exact layout EncodeWindowInfo writes: magic, class, NUL, title, NUL, and
// nothing after. On false, info is left untouched.
bool DecodeWindowInfo(std::string_view data, TWindowInfo& info) {
    if (!data.starts_with(kInfoMagic)) return false;
    data.remove_prefix(kInfoMagic.size());
    const size_t classEnd = data.find('\0');
    if (classEnd == std::string_view::npos) return false;
    const size_t titleEnd = data.find('\0', classEnd + 1);
    if (titleEnd == std::string_view::npos || titleEnd + 1 != data.size()) return false;
    info.ClassName = std::string(data.substr(0, classEnd));
    info.Title = std::string(data.substr(classEnd + 1, titleEnd - classEnd - 1));
    return true;
}

// Any open failure counts as Missing.
TWindowState ProbeWindow(const std::string& folder, HWND window, TWindowInfo* info) {
    const std::string infoName = WindowInfoName(folder, window);
    detail::UniqueFd fd(::open(infoName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.Valid()) return TWindowState::Missing;
    int locked;
    do locked = ::flock(fd.Get(), LOCK_SH | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    // Any flock failure other than EINTR counts as Alive, most often because the owner holds its
    // exclusive lock. A granted shared lock is released when fd closes.
    if (locked != 0) {
        if (info && !DecodeWindowInfo(ReadSmallFile(fd.Get()), *info)) *info = {};
        return TWindowState::Alive;
    }
    // Nobody holds the window's lock: its process has ended. The socket goes first, so that no
    // one connects to it while its name is being taken away.
    ::unlink(WindowSocketName(folder, window).c_str());
    ::unlink(infoName.c_str());
    return TWindowState::Dead;
}

}  // namespace sg::detail
