#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

#include "base/files/SoleOpener.h"

namespace sg {

// What a spool file is, seen at one moment.
enum class TSpoolFileState {
    Ready,       // a regular file that nobody else has open, and quiet long enough
    Settling,    // nobody has it open, but it changed a moment ago: look again later
    InUse,       // another process has it open (a writer, or another printer of it)
    Gone,        // no longer there
    Refused,     // a symbolic link, a folder, a device, a pipe: never a spool file
    Unreadable,  // there, but it cannot be opened for reading
};

struct TSpoolFileProbe {
    TSpoolFileState State = TSpoolFileState::Gone;  // Ready here means "nobody else has it open"
    int Error = 0;                                  // errno behind Gone and Unreadable
    struct stat Stat {};                            // valid for Ready and InUse
    // For Ready: a lease answered, so nobody at all has it open. False where only a lock could be
    // asked (a file of another user, a file system without leases): a writer that takes no lock
    // may still have it open.
    bool OpenersChecked = false;
};

// Opens path without following a symbolic link (and without waiting on a pipe), checks that it is
// a regular file and whether any other process has it open: a write lease is granted only to the
// sole opener of a file. A lease needs the file's owner (or CAP_LEASE) and a local file system;
// elsewhere an exclusive flock stands in. The lease or lock is let go at once, and the lease's
// break signal is pointed at a signal that is ignored, so that an opener arriving in that moment
// cannot end this process. TOpenerCheck::LockOnly asks the lock only, as for a file of another user.
TSpoolFileProbe ProbeSpoolFile(const std::string& path, TOpenerCheck check = TOpenerCheck::LeaseOrLock);

}  // namespace sg
