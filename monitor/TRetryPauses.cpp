#include "monitor/TRetryPauses.h"

#include <algorithm>

namespace sg {

namespace {

constexpr std::chrono::milliseconds kLongestPause{600000};

}  // namespace

std::optional<std::chrono::milliseconds> TRetryPauses::WaitLeft(const std::string& file, TClock::time_point now) const {
    const auto entry = files_.find(file);
    if (entry == files_.end()) return std::nullopt;
    if (!entry->second.Failed.Empty() && !(TFileIdentity::Of(file) == entry->second.Failed)) return std::nullopt;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(entry->second.NotBefore - now);
    if (wait.count() <= 0) return std::nullopt;
    return std::min(wait, kLongestPause);
}

bool TRetryPauses::Failed(const std::string& file, TClock::time_point now) {
    const TFileIdentity identity = TFileIdentity::Of(file);
    TEntry& entry = files_[file];
    const bool again = entry.Failures > 0 && entry.Failed == identity;
    entry.Failures = again ? entry.Failures + 1 : 1;
    entry.Failed = identity;
    entry.NotBefore = now + Pause(entry.Failures);
    return !again;
}

void TRetryPauses::ForgetIf(const std::function<bool(const std::string& file)>& pick) {
    std::erase_if(files_, [&pick](const auto& entry) { return pick(entry.first); });
}

std::chrono::milliseconds TRetryPauses::Pause(int failures) {
    const int doublings = std::clamp(failures - 1, 0, 9);
    return std::min(std::chrono::milliseconds(2000LL << doublings), kLongestPause);
}

}  // namespace sg
