#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

#include "base/files/SoleOpener.h"

namespace sg {

// What a spool file is, seen at one moment.
enum class TSpoolFileState {
    Ready,       // a regular file that nobody else has open for writing, and quiet long enough
    Settling,    // nobody writes it, but it changed a moment ago: look again later
    InUse,       // another process has it open for writing
    Gone,        // no longer there
    Refused,     // a symbolic link, a folder, a device, a pipe: never a spool file
    Unreadable,  // there, but it cannot be opened for reading
};

struct TSpoolFileProbe {
    TSpoolFileState State = TSpoolFileState::Gone;  // Ready here: "nobody else writes it"
    int Error = 0;                                  // errno behind Gone and Unreadable
    struct stat Stat {};                            // valid for Ready and InUse
    // For Ready: a lease answered, so nobody at all has it open for writing. False where only a
    // lock could be asked (a file of another user, a file system without leases): a writer that
    // takes no lock may still have it open.
    bool WritersChecked = false;
};

// Opens path without following a symbolic link (and without waiting on a pipe), checks that it is
// a regular file and whether any other process has it open for writing: a read lease is granted
// only while nobody has. A reader holds nothing back: whoever may read a spool file (another user
// among them) cannot keep it from printing by holding it open. A lease needs the file's owner (or
// CAP_LEASE) and a local file system; elsewhere a shared flock stands in, which only an exclusive
// lock (a writer's) refuses. The lease or lock is let go at once, and the lease's break signal is
// pointed at a signal that is ignored, so that a writer arriving in that moment cannot end this
// process. TOpenerCheck::LockOnly asks the lock only, as for a file of another user.
TSpoolFileProbe ProbeSpoolFile(const std::string& path, TOpenerCheck check = TOpenerCheck::LeaseOrLock);

}  // namespace sg
