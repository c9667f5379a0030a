#pragma once

#include "platform/TSpoolFileReadiness.h"

#include <chrono>
#include <string>

namespace sg {

// Whether a spool file may be printed now.
enum class TSpoolReadiness {
    Ready,    // a regular file nobody else has open, quiet long enough
    NotYet,   // still being written or held by another process: look again later
    Gone,     // no longer there
    Refused,  // a symbolic link, a folder, a device: never printed, never deleted
};

struct TSpoolCheck {
    TSpoolReadiness State = TSpoolReadiness::Gone;
    int RetryInMs = 0;  // for NotYet: when a look again is worth it; 0 when a change will tell
};

class ISpoolFileCheck {
public:
    virtual ~ISpoolFileCheck() = default;
    virtual TSpoolCheck Check(const std::string& path) = 0;
};

// The platform's readiness rule: a regular file (not followed through a link) that nobody else
// has open and whose size and time of last write stayed the same for the settle time.
class TSpoolFileCheck : public ISpoolFileCheck {
public:
    explicit TSpoolFileCheck(std::chrono::milliseconds settle = kDefaultSpoolSettle) : readiness_(settle) {}
    TSpoolCheck Check(const std::string& path) override;

private:
    TSpoolFileReadiness readiness_;
};

}  // namespace sg
