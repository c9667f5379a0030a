/*
 * Keeps a failure count and a next-try time for each file; Failed sets that time from Pause, and
 * WaitLeft measures what is left of it.
 */
#include "monitor/TRetryPauses.h"

#include <algorithm>

namespace sg {

namespace {

constexpr std::chrono::milliseconds kLongestPause{600000};

}  // namespace

std::optional<std::chrono::milliseconds> TRetryPauses::WaitLeft(const std::string& file, TClock::time_point now) const {
    const TEntry* entry = files_.Find(file);
    if (entry == nullptr) return std::nullopt;
    // Rounds up, so a remaining 0.3 ms reads as 1 ms rather than as no wait.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(entry->NotBefore - now);
    if (wait.count() <= 0) return std::nullopt;
    return std::min(wait, kLongestPause);
}

bool TRetryPauses::Failed(const std::string& file, TClock::time_point now) {
    TEntry& entry = files_.Keep(file);
    ++entry.Failures;
    entry.NotBefore = now + Pause(entry.Failures);
    return entry.Failures == 1;
}

std::chrono::milliseconds TRetryPauses::Pause(int failures) {
    // Example: failures 3 gives 2000 << 2 = 8000 ms; from the tenth on, 2000 << 9 = 1024000 ms is
    // capped to 600000.
    const int doublings = std::clamp(failures - 1, 0, 9);
    return std::min(std::chrono::milliseconds(2000LL << doublings), kLongestPause);
}

}  // namespace sg
