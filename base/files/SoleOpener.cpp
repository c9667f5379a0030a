#include "base/files/SoleOpener.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>

#include <cerrno>

namespace sg {
namespace {

enum class LeaseAnswer { Sole, Shared, Unavailable };

// A write lease is refused while anybody else has the file open, a read lease only while somebody
// has it open for writing.
LeaseAnswer AskLease(int fd, TOpeners who) {
    if (::fcntl(fd, F_SETSIG, SIGURG) != 0) return LeaseAnswer::Unavailable;
    if (::fcntl(fd, F_SETLEASE, who == TOpeners::Writers ? F_RDLCK : F_WRLCK) == 0) {
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
        return LeaseAnswer::Sole;
    }
    if (errno == EAGAIN || errno == EBUSY) return LeaseAnswer::Shared;
    return LeaseAnswer::Unavailable;  // EACCES, EPERM: not our file; EINVAL: no leases here
}

// Readers that lock take a shared lock, writers an exclusive one.
bool LockFree(int fd, TOpeners who) {
    const int probe = who == TOpeners::Writers ? LOCK_SH : LOCK_EX;
    int result;
    do result = ::flock(fd, probe | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result != 0) return errno != EWOULDBLOCK;
    ::flock(fd, LOCK_UN);
    return true;
}

}  // namespace

TOpenerAnswer AskOpeners(int fd, TOpenerCheck check, TOpeners who) {
    if (check == TOpenerCheck::LeaseOrLock) {
        switch (AskLease(fd, who)) {
        case LeaseAnswer::Sole:
            return TOpenerAnswer::Sole;
        case LeaseAnswer::Shared:
            return TOpenerAnswer::Shared;
        case LeaseAnswer::Unavailable:
            break;
        }
    }
    return LockFree(fd, who) ? TOpenerAnswer::Unlocked : TOpenerAnswer::Shared;
}

bool IsSoleOpener(int fd, TOpenerCheck check) { return AskOpeners(fd, check) != TOpenerAnswer::Shared; }

}  // namespace sg
