#pragma once

#include "platform/spool/TSpoolFileReadiness.h"

#include <chrono>
#include <memory>
#include <string>

namespace sg {

// Whether a spool file may be printed now.
enum class TSpoolReadiness {
    Ready,    // a regular file nobody else has open for writing, quiet long enough
    NotYet,   // still being written or held for writing by another process: look again later
    Gone,     // no longer there
    Refused,  // a symbolic link, a folder, a device: never printed, never deleted
};

struct TSpoolCheck {
    TSpoolReadiness State = TSpoolReadiness::Gone;
    int RetryInMs = 0;  // for NotYet: when a look again is worth it; 0 when a change will tell
    // For Ready: only its quiet time speaks for it; a writer nobody can see may still hold it open
    // (another user's file that no folder watch saw being written).
    bool Unwatched = false;
    // For NotYet and Refused: nothing is to be done with it until the file itself changes (it is
    // no regular file, or the user may not read it); no process it waits for.
    bool UntilChanged = false;
};

class ISpoolFileCheck {
public:
    virtual ~ISpoolFileCheck() = default;
    virtual TSpoolCheck Check(const std::string& path) = 0;
    // How long a file must stay quiet when nobody can tell whether its writer is done (the
    // setting "SpyTimeout").
    virtual void SetUncheckedSettle(std::chrono::milliseconds) {}
    // What the folder watches see of the writers of the spool files.
    virtual void SetWriters(std::shared_ptr<const TFileWriters>) {}
};

// The platform's readiness rule (TSpoolFileReadiness): a regular file (not followed through a
// link) that nobody else has open for writing (readers do not count) and whose size and time of
// last write stayed the same for the settle time. Another user's file, which no lease covers, is also not being written by a writer
// the folder watch saw and that has not closed it yet; where the watch knows nothing of it, it
// must have been quiet for the longer unchecked settle time.
class TSpoolFileCheck : public ISpoolFileCheck {
public:
    // openers: TOpenerCheck::LockOnly treats every file as another user's (for tests).
    explicit TSpoolFileCheck(std::chrono::milliseconds settle = kDefaultSpoolSettle,
                             TOpenerCheck openers = TOpenerCheck::LeaseOrLock)
        : readiness_(settle, openers) {}
    TSpoolCheck Check(const std::string& path) override;
    void SetUncheckedSettle(std::chrono::milliseconds settle) override { readiness_.SetUncheckedSettle(settle); }
    void SetWriters(std::shared_ptr<const TFileWriters> writers) override { readiness_.SetWriters(std::move(writers)); }

private:
    TSpoolFileReadiness readiness_;
};

}  // namespace sg
