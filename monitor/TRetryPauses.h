#pragma once

#include "base/files/TFilesAsTheyStand.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace sg {

// Files whose last try failed, each with the pause it waits out before the next one: 2 s after
// the first failure, doubling with each further one while the file stays as it is, at most
// 10 minutes. A file that changed since it failed (another identity) waits for nothing, and its
// next failure counts as a first one again.
class TRetryPauses {
public:
    using TClock = std::chrono::steady_clock;

    // How long the file still has to wait; nothing when it may be tried now: it never failed, its
    // pause is over, or it changed since. At most 10 minutes.
    std::optional<std::chrono::milliseconds> WaitLeft(const std::string& file, TClock::time_point now) const;
    // A try on the file failed: its next pause starts now. True at the first failure of the file
    // as it is now (what went wrong is to be said), false when it failed so before.
    bool Failed(const std::string& file, TClock::time_point now);
    // The file is done with, or to be tried at once whatever happened before.
    void Forget(const std::string& file) { files_.Forget(file); }
    void Clear() { files_.Clear(); }
    // Forgets every file for which pick answers true.
    void ForgetIf(const std::function<bool(const std::string& file)>& pick) { files_.ForgetIf(pick); }
    // Forgets the files that are gone.
    void ForgetGone() { files_.ForgetGone(); }

    // The pause after the n-th failure in a row: 2 s, doubling, at most 10 min.
    static std::chrono::milliseconds Pause(int failures);

private:
    struct TEntry {
        int Failures = 0;
        TClock::time_point NotBefore;
    };
    // Each for the file as it was when it failed.
    TFilesAsTheyStand<TEntry> files_;
};

}  // namespace sg
