#pragma once

// Private to PausePoints.cpp and its test: the pause itself, with the build's choice as a
// parameter, so that the test can run the form a build without the seam has.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace sg::detail {

template <bool SeamBuilt>
void PauseAtPoint(const char* point) {
    if constexpr (SeamBuilt) {
        const char* setting = std::getenv("SPOOLGATE_PAUSE_AT");
        if (setting == nullptr) return;
        const std::string_view text(setting);
        const std::size_t colon = text.find(':');
        if (colon == std::string_view::npos || text.substr(0, colon) != point) return;
        // Only a regular file of our own, opened without waiting: never a FIFO or a device that
        // would hold the program at the open, nor another user's file.
        const int fd = ::open(setting + colon + 1, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
            while (::flock(fd, LOCK_SH) != 0 && errno == EINTR) {}
        }
        ::close(fd);
    } else {
        (void)point;
    }
}

}  // namespace sg::detail
