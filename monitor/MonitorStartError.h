#pragma once

#include "base/SpoolgateError.h"

#include <string>

namespace sg {

// The monitor cannot start: its settings file cannot be read at all, or, missing, cannot be made
// (the first run's save). Without settings it would watch nothing, so it ends (with
// kCannotStartExitCode) instead of running idle. A file it does not trust is not such a failure:
// the monitor then runs idle and says why.
class MonitorStartError : public SpoolgateError {
public:
    explicit MonitorStartError(const std::string& message) : SpoolgateError(message) {}
    const char* ClassName() const noexcept override { return "MonitorStartError"; }
};

}  // namespace sg
