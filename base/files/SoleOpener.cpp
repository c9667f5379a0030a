#include "base/files/SoleOpener.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>

#include <cerrno>

namespace sg {
namespace {

enum class LeaseAnswer { Sole, Shared, Unavailable };

LeaseAnswer AskLease(int fd) {
    if (::fcntl(fd, F_SETSIG, SIGURG) != 0) return LeaseAnswer::Unavailable;
    if (::fcntl(fd, F_SETLEASE, F_WRLCK) == 0) {
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
        return LeaseAnswer::Sole;
    }
    if (errno == EAGAIN || errno == EBUSY) return LeaseAnswer::Shared;
    return LeaseAnswer::Unavailable;  // EACCES, EPERM: not our file; EINVAL: no leases here
}

bool LockFree(int fd) {
    int result;
    do result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result != 0) return errno != EWOULDBLOCK;
    ::flock(fd, LOCK_UN);
    return true;
}

}  // namespace

TOpenerAnswer AskOpeners(int fd, TOpenerCheck check) {
    if (check == TOpenerCheck::LeaseOrLock) {
        switch (AskLease(fd)) {
        case LeaseAnswer::Sole:
            return TOpenerAnswer::Sole;
        case LeaseAnswer::Shared:
            return TOpenerAnswer::Shared;
        case LeaseAnswer::Unavailable:
            break;
        }
    }
    return LockFree(fd) ? TOpenerAnswer::Unlocked : TOpenerAnswer::Shared;
}

bool IsSoleOpener(int fd, TOpenerCheck check) { return AskOpeners(fd, check) != TOpenerAnswer::Shared; }

}  // namespace sg
