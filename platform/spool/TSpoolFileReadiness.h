#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "platform/spool/TFileWriters.h"
#include "platform/spool/TSpoolFileProbe.h"

namespace sg {

// How long a spool file must stay unchanged after its last write before it is printed.
constexpr std::chrono::milliseconds kDefaultSpoolSettle{200};
// The same where nobody can tell whether a writer still has the file open (a file of another user,
// which no lease covers, that no folder watch saw being written): a writer that pauses is given
// that long. The setting "SpyTimeout" of [System], in milliseconds.
constexpr std::chrono::milliseconds kDefaultUncheckedSettle{1000};
// That setting's value as a settle time: never shorter than the ordinary one, at most a minute;
// a value that is no number gives the default.
std::chrono::milliseconds UncheckedSpoolSettle(double settingMs);
// How long a printed file whose writer nobody could follow (another user's file the folder watch
// did not see written, or lost sight of) is kept before it is deleted: it must have stayed exactly
// as printed that long, which is far longer than a writer pauses between two lines.
constexpr std::chrono::minutes kDefaultUnwatchedHold{5};
// That time; the environment variable SPOOLGATE_UNWATCHED_HOLD_SECONDS (1 to 300) shortens it, so
// that a test of a writer that goes on after the print need not wait minutes.
std::chrono::milliseconds UnwatchedHold();
// The time as the error list says it ("5 min", "2 s").
std::string UnwatchedHoldText();

struct TSpoolFileStatus {
    TSpoolFileState State = TSpoolFileState::Gone;
    // For Settling: when to look again. Zero otherwise.
    std::chrono::milliseconds RetryIn{0};
    // For Ready: only the quiet time speaks for it. Nobody could ask whether a writer still has it
    // open (no lease), and no folder watch saw its writer close it: a writer that pauses longer
    // than the unchecked settle time may still be writing it.
    bool Unwatched = false;
    // For Gone and Unreadable: the errno behind it.
    int Error = 0;
};

// Decides whether a spool file may be printed now. A file is ready when ProbeSpoolFile finds a
// regular file that nobody else has open for writing (a reader holds nothing back), and its size and time of last write have stayed the
// same for the settle time: a writer that closes the file between two bursts (or writes it from
// another machine, which no lease or lock can see) is given that long to come back.
//
// A file last written long enough ago is ready at once. One written a moment ago is Settling, with
// the time until it will have been quiet long enough. One whose time of last write lies ahead of
// our clock (written by a machine whose clock is ahead) is watched instead: it is ready once this
// object has seen it unchanged for the settle time.
//
// Where no lease can be had (another user's file), the lock sees only writers that take it. Then
// what a folder watch saw decides (SetWriters): a file seen written and not yet closed is InUse
// however long its writer pauses, one whose writer closed it settles as usual, and one the watch
// knows nothing of (there before the watch, or after it lost track) must stay quiet for the
// longer unchecked settle time.
//
// A file that is not ready is never touched; look again later. One object serves one caller (the
// monitor's scan pass); it keeps a little state per file that is still settling.
class TSpoolFileReadiness {
public:
    explicit TSpoolFileReadiness(std::chrono::milliseconds settle = kDefaultSpoolSettle,
                                 TOpenerCheck check = TOpenerCheck::LeaseOrLock);

    TSpoolFileStatus Check(const std::string& path);
    // Checks until path is no longer Settling, sleeping as long as each check asks, for at most
    // limit in all (then Settling). For a program that prints one file and has nothing else to do.
    TSpoolFileStatus WaitWhileSettling(const std::string& path, std::chrono::milliseconds limit);

    void SetUncheckedSettle(std::chrono::milliseconds settle) { uncheckedSettle_ = settle; }
    std::chrono::milliseconds UncheckedSettle() const { return uncheckedSettle_; }
    // What the folder watch sees of the writers (none: nothing is known of them).
    void SetWriters(std::shared_ptr<const TFileWriters> writers) { writers_ = std::move(writers); }

private:
    struct TSeen {
        dev_t Device;
        ino_t Inode;
        off_t Size;
        timespec LastWrite;
        std::chrono::steady_clock::time_point Since;
    };

    std::chrono::milliseconds settle_;
    std::chrono::milliseconds uncheckedSettle_ = kDefaultUncheckedSettle;
    TOpenerCheck check_;
    std::shared_ptr<const TFileWriters> writers_;
    std::map<std::string, TSeen> seen_;  // files whose time of last write lies ahead of our clock
};

}  // namespace sg
