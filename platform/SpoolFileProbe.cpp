#include "platform/SpoolFileProbe.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>

#include <cerrno>

#include "base/UniqueFd.h"

namespace sg {
namespace {

// True when the lease says another process has the file open; false when nobody does; errno is
// left in error when the lease cannot be taken at all (rights, file system).
bool LeaseRefused(int fd, bool& unavailable) {
    // A lease break is signalled to the holder, by default with SIGIO, whose default is to end
    // the process. SIGURG is ignored unless someone asks for it.
    unavailable = false;
    if (::fcntl(fd, F_SETSIG, SIGURG) != 0) {
        unavailable = true;
        return false;
    }
    if (::fcntl(fd, F_SETLEASE, F_WRLCK) == 0) {
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
        return false;
    }
    if (errno == EAGAIN || errno == EBUSY) return true;
    unavailable = true;  // EACCES, EPERM: not our file; EINVAL: no leases on this file system
    return false;
}

bool LockRefused(int fd) {
    int result;
    do result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result != 0) return errno == EWOULDBLOCK;
    ::flock(fd, LOCK_UN);
    return false;
}

}  // namespace

TSpoolFileProbe ProbeSpoolFile(const std::string& path, TOpenerCheck check) {
    TSpoolFileProbe probe;
    detail::UniqueFd fd;
    do fd.Reset(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    while (!fd.Valid() && errno == EINTR);
    if (!fd.Valid()) {
        probe.Error = errno;
        if (errno == ENOENT || errno == ENOTDIR) probe.State = TSpoolFileState::Gone;
        else if (errno == ELOOP || errno == ENXIO || errno == ENODEV) probe.State = TSpoolFileState::Refused;
        else probe.State = TSpoolFileState::Unreadable;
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
    bool leaseUnavailable = true;
    bool inUse = false;
    if (check == TOpenerCheck::LeaseOrLock) inUse = LeaseRefused(fd.Get(), leaseUnavailable);
    if (leaseUnavailable) inUse = LockRefused(fd.Get());
    probe.State = inUse ? TSpoolFileState::InUse : TSpoolFileState::Ready;
    return probe;
}

}  // namespace sg
