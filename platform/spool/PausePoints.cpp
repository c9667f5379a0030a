#include "platform/spool/PausePoints.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace sg {

void PauseAt(const char* point) {
    const char* setting = std::getenv("SPOOLGATE_PAUSE_AT");
    if (setting == nullptr) return;
    const std::string_view text(setting);
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || text.substr(0, colon) != point) return;
    const int fd = ::open(setting + colon + 1, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    while (::flock(fd, LOCK_SH) != 0 && errno == EINTR) {}
    ::close(fd);
}

}  // namespace sg
