/*
 * Opens the path once and sorts it into a TSpoolFileState from the open's errno, fstat and the
 * file type; for a regular file AskOpeners decides InUse or Ready, and UniqueFd closes the
 * descriptor on every return.
 */
#include "platform/spool/TSpoolFileProbe.h"

#include <fcntl.h>

#include <cerrno>

#include "base/UniqueFd.h"
#include "base/files/SoleOpener.h"

namespace sg {

TSpoolFileProbe ProbeSpoolFile(const std::string& path, TOpenerCheck check) {
    TSpoolFileProbe probe;
    detail::UniqueFd fd;
    do fd.Reset(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    while (!fd.Valid() && errno == EINTR);
    if (!fd.Valid()) {
        probe.Error = errno;
        // ELOOP is what O_NOFOLLOW gives for a symbolic link; ENXIO and ENODEV come from special
        // files, so all three are Refused.
        if (errno == ENOENT || errno == ENOTDIR)
            probe.State = TSpoolFileState::Gone;
        else if (errno == ELOOP || errno == ENXIO || errno == ENODEV)
            probe.State = TSpoolFileState::Refused;
        else
            probe.State = TSpoolFileState::Unreadable;
        return probe;
    }
    if (::fstat(fd.Get(), &probe.Stat) != 0) {
        probe.Error = errno;
        probe.State = TSpoolFileState::Unreadable;
        return probe;
    }
    if (!S_ISREG(probe.Stat.st_mode)) {
        probe.State = TSpoolFileState::Refused;
        return probe;
    }
    const TOpenerAnswer writers = AskOpeners(fd.Get(), check, TOpeners::Writers);
    // Any answer but Shared counts as Ready; only Sole sets WritersChecked.
    probe.State = writers == TOpenerAnswer::Shared ? TSpoolFileState::InUse : TSpoolFileState::Ready;
    probe.WritersChecked = writers == TOpenerAnswer::Sole;
    return probe;
}

}  // namespace sg
