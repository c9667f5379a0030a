#pragma once

#include <string>

namespace sg {

// Whether a spool file may be printed now.
enum class TSpoolReadiness {
    Ready,     // a regular file nobody else has open
    NotYet,    // still being written or held by another process: look again later
    Gone,      // no longer there
    Refused,   // a symbolic link, a folder, a device: never printed, never deleted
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

// The check the file helpers offer: the entry itself (not a link's target) must be a regular file
// that can be opened for reading and that no other process has open.
class TSpoolFileCheck : public ISpoolFileCheck {
public:
    TSpoolCheck Check(const std::string& path) override;
};

}  // namespace sg
