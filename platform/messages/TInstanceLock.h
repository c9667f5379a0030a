#pragma once

#include <string>
#include <string_view>

#include "base/UniqueFd.h"

namespace sg {

// One running instance of a program per user: an exclusive flock on "<application title>.lock"
// in the runtime folder, taken by the constructor and held until destruction. The kernel drops
// it when the process ends in any way, so a crashed instance never blocks the next start.
class TInstanceLock {
public:
    // Tries to become the instance. Never raises: when the lock file cannot be made or locked, this
    // instance counts as a second one.
    explicit TInstanceLock(std::string_view applicationTitle, const std::string& folder = {});
    ~TInstanceLock();
    TInstanceLock(const TInstanceLock&) = delete;
    TInstanceLock& operator=(const TInstanceLock&) = delete;

    // True when this object holds the lock: no other instance ran when it was made.
    bool IsFirst() const { return fd_.Valid(); }

    // The first instance leaves a short note in its lock file for those that come after it (the
    // monitor: its settings file). Nothing happens for a second instance or when it cannot be
    // written.
    void SetNote(std::string_view note);
    // The note of the instance that holds the lock; "" when there is none or it cannot be read.
    // The lock file lies in the user's private runtime folder, so the note is the user's own.
    static std::string NoteOf(std::string_view applicationTitle, const std::string& folder = {});

    // Whether another process runs as the instance of the title (an instance of this process is
    // not another). True also when the lock file cannot be examined, for the same reason as above.
    static bool IsAnotherInstanceRunning(std::string_view applicationTitle, const std::string& folder = {});

    // "<folder><title>.lock", the title in UTF-8 with "/" replaced by "_".
    static std::string LockFileName(std::string_view applicationTitle, const std::string& folder);

private:
    static constexpr std::size_t kMaxNote = 4096;

    std::string name_;
    detail::UniqueFd fd_;
};

}  // namespace sg
