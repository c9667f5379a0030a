#pragma once

namespace sg {

// How to ask whether another process has a file open.
enum class TOpenerCheck {
    LeaseOrLock,  // a write lease (sees every opener), an advisory lock where leases are refused
    LockOnly,     // only an exclusive advisory lock (sees only cooperating openers)
};

// Whether the open descriptor fd (opened read-only) is the only open one of its file. A write
// lease is granted only then; where leases are not offered (files of other users without the
// capability, some file systems), an exclusive advisory lock stands in. The lease is released at
// once; its break signal is pointed at SIGURG, which is ignored by default, because the default
// SIGIO would end the process when another program opens the file in that instant.
bool IsSoleOpener(int fd, TOpenerCheck check = TOpenerCheck::LeaseOrLock);

// What the same check found out, for callers that need to know how far to trust a "nobody".
enum class TOpenerAnswer {
    Sole,      // a lease was granted: nobody else has the file open
    Shared,    // another process has it open (the lease was refused, or the lock is held)
    Unlocked,  // no lease possible, and nobody holds the lock: a writer that takes no lock is not seen
};
TOpenerAnswer AskOpeners(int fd, TOpenerCheck check = TOpenerCheck::LeaseOrLock);

}  // namespace sg
