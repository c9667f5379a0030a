#pragma once

namespace sg {

// How to ask whether another process has a file open.
enum class TOpenerCheck {
    LeaseOrLock,  // a lease (sees every opener), an advisory lock where leases are refused
    LockOnly,     // only an advisory lock (sees only cooperating openers)
};

// Which other openers count.
enum class TOpeners {
    Any,      // readers too: a file that is to be deleted under them (a PDF somebody views)
    Writers,  // only those that may write it: a file that is to be read, which a reader leaves as it is
};

// Whether the open descriptor fd (opened read-only) is the only open one of its file. A write
// lease is granted only then; where leases are not offered (files of other users without the
// capability, some file systems), an exclusive advisory lock stands in. The lease is released at
// once; its break signal is pointed at SIGURG, which is ignored by default, because the default
// SIGIO would end the process when another program opens the file in that instant.
bool IsSoleOpener(int fd, TOpenerCheck check = TOpenerCheck::LeaseOrLock);

// What the same check found out, for callers that need to know how far to trust a "nobody".
// With TOpeners::Writers the question is asked of writers only: a read lease, which the kernel
// grants while nobody has the file open for writing, whoever reads it; where leases are refused,
// a shared advisory lock, which only an exclusive lock (a writer's) keeps away.
enum class TOpenerAnswer {
    Sole,      // a lease was granted: nobody else has the file open (for writing)
    Shared,    // another process has it open (the lease was refused, or the lock is held)
    Unlocked,  // no lease possible, and nobody holds the lock: a writer that takes no lock is not seen
};
TOpenerAnswer AskOpeners(int fd, TOpenerCheck check = TOpenerCheck::LeaseOrLock, TOpeners who = TOpeners::Any);

}  // namespace sg
