#pragma once

#include <chrono>
#include <map>
#include <string>

#include "platform/TSpoolFileProbe.h"

namespace sg {

// How long a spool file must stay unchanged after its last write before it is printed.
constexpr std::chrono::milliseconds kDefaultSpoolSettle{200};

struct TSpoolFileStatus {
    TSpoolFileState State = TSpoolFileState::Gone;
    // For Settling: when to look again. Zero otherwise.
    std::chrono::milliseconds RetryIn{0};
};

// Decides whether a spool file may be printed now. A file is ready when ProbeSpoolFile finds a
// regular file that nobody else has open, and its size and time of last write have stayed the
// same for the settle time: a writer that closes the file between two bursts (or writes it from
// another machine, which no lease or lock can see) is given that long to come back.
//
// A file last written long enough ago is ready at once. One written a moment ago is Settling, with
// the time until it will have been quiet long enough. One whose time of last write lies ahead of
// our clock (written by a machine whose clock is ahead) is watched instead: it is ready once this
// object has seen it unchanged for the settle time.
//
// A file that is not ready is never touched; look again later. One object serves one caller (the
// monitor's scan pass); it keeps a little state per file that is still settling.
class TSpoolFileReadiness {
public:
    explicit TSpoolFileReadiness(std::chrono::milliseconds settle = kDefaultSpoolSettle,
                                 TOpenerCheck check = TOpenerCheck::LeaseOrLock);

    TSpoolFileStatus Check(const std::string& path);

private:
    struct TSeen {
        dev_t Device;
        ino_t Inode;
        off_t Size;
        timespec LastWrite;
        std::chrono::steady_clock::time_point Since;
    };

    std::chrono::milliseconds settle_;
    TOpenerCheck check_;
    std::map<std::string, TSeen> seen_;  // files whose time of last write lies ahead of our clock
};

}  // namespace sg
