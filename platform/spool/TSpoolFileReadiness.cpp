/*
 * Check asks the folder watch first, then ProbeSpoolFile, picks the settle time and compares the
 * last write with the wall clock; only files written "in the future" are tracked in seen_ by the
 * steady clock. WaitWhileSettling repeats Check until it is no longer Settling.
 */
#include "platform/spool/TSpoolFileReadiness.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <thread>

namespace sg {
namespace {

// Cap on seen_: when it reaches this many entries, the map is emptied.
constexpr size_t kMaxSeen = 4096;

std::chrono::nanoseconds SinceEpoch(const timespec& t) {
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// Rounded up so a retry never comes early: 150.2 ms left gives 151 ms.
std::chrono::milliseconds RoundUp(std::chrono::nanoseconds t) {
    return std::chrono::ceil<std::chrono::milliseconds>(t);
}

}  // namespace

std::chrono::milliseconds UncheckedSpoolSettle(double settingMs) {
    if (std::isnan(settingMs)) return kDefaultUncheckedSettle;
    const double ms = std::clamp(settingMs, static_cast<double>(kDefaultSpoolSettle.count()), 60000.0);
    return std::chrono::milliseconds(static_cast<long long>(std::ceil(ms)));
}

std::chrono::milliseconds UnwatchedHold() {
    const char* value = std::getenv("SPOOLGATE_UNWATCHED_HOLD_SECONDS");
    if (value == nullptr || *value == '\0') return kDefaultUnwatchedHold;
    char* end = nullptr;
    const long seconds = std::strtol(value, &end, 10);
    const auto limit = std::chrono::duration_cast<std::chrono::seconds>(kDefaultUnwatchedHold).count();
    // Whole base-10 seconds only: "2" gives 2 s, while "2s", "0" or "301" give the five-minute
    // default.
    if (*end != '\0' || seconds < 1 || seconds > limit) return kDefaultUnwatchedHold;
    return std::chrono::seconds(seconds);
}

std::string UnwatchedHoldText() {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(UnwatchedHold()).count();
    // 300 s reads "5 min", 90 s reads "90 s".
    return seconds % 60 == 0 ? std::to_string(seconds / 60) + " min" : std::to_string(seconds) + " s";
}

TSpoolFileReadiness::TSpoolFileReadiness(std::chrono::milliseconds settle, TOpenerCheck check)
    : settle_(settle), check_(check) {}

TSpoolFileStatus TSpoolFileReadiness::Check(const std::string& path) {
    // What the watch knows is asked before the file is opened here: the watch sees our opening and
    // closing like anybody's, and a file made a moment ago and not yet written would count as
    // closed by its maker. One still held by its writer is not opened at all.
    const std::optional<TFileWriters::TEntry> writer = writers_ ? writers_->Find(path) : std::nullopt;
    // This path is taken only when the watch reports the writer open, the path is a regular file,
    // and StateOf says Writing. Then the file is InUse without being opened, and any future-time
    // tracking for it is dropped.
    if (writer && writer->Open) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            TFileWriters::StateOf(writer, st.st_size) == TWriteState::Writing) {
            seen_.erase(path);
            return {TSpoolFileState::InUse, std::chrono::milliseconds(0)};
        }
    }
    const TSpoolFileProbe probe = ProbeSpoolFile(path, check_);
    // Not Ready is passed on with its errno, and the tracking starts over if the file comes back.
    if (probe.State != TSpoolFileState::Ready) {
        seen_.erase(path);
        return {probe.State, std::chrono::milliseconds(0), false, probe.Error};
    }
    const struct stat& st = probe.Stat;
    std::chrono::milliseconds settle = settle_;
    bool unwatched = false;
    // The watch decides only when no lease answered.
    if (!probe.WritersChecked) {
        switch (TFileWriters::StateOf(writer, st.st_size)) {
        case TWriteState::Writing:
            // Its writer has not closed it: however long it pauses, the close is what tells.
            seen_.erase(path);
            return {TSpoolFileState::InUse, std::chrono::milliseconds(0)};
        case TWriteState::Closed:
            break;
        case TWriteState::Unknown:
            // The longer time wins, e.g. max(200, 1000) gives 1000 ms, and the result is marked
            // Unwatched.
            settle = std::max(settle, uncheckedSettle_);
            unwatched = true;
            break;
        }
    }
    const TSpoolFileStatus ready{TSpoolFileState::Ready, std::chrono::milliseconds(0), unwatched};
    // A zero or negative settle time makes the file ready without reading the clock.
    if (settle <= std::chrono::milliseconds::zero()) return ready;

    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Age by the wall clock: written 50 ms ago with a 200 ms settle time gives Settling with
    // RetryIn 150 ms.
    const std::chrono::nanoseconds age = SinceEpoch(now) - SinceEpoch(st.st_mtim);
    if (age >= std::chrono::nanoseconds::zero()) {
        seen_.erase(path);
        if (age >= settle) return ready;
        return {TSpoolFileState::Settling, RoundUp(settle - age)};
    }

    // Written "in the future": our clock cannot tell how long ago, so watch it for the settle time.
    const auto steadyNow = std::chrono::steady_clock::now();
    auto it = seen_.find(path);
    // Only an unchanged device, inode, size and write time continues the steady-clock wait; any
    // change restarts it below.
    if (it != seen_.end() && it->second.Device == st.st_dev && it->second.Inode == st.st_ino &&
        it->second.Size == st.st_size && SameTime(it->second.LastWrite, st.st_mtim)) {
        const auto quiet = steadyNow - it->second.Since;
        if (quiet >= settle) {
            seen_.erase(it);
            return ready;
        }
        return {TSpoolFileState::Settling, RoundUp(settle - quiet)};
    }
    if (seen_.size() >= kMaxSeen) seen_.clear();  // files that vanished unseen; they start over
    seen_[path] = TSeen{st.st_dev, st.st_ino, st.st_size, st.st_mtim, steadyNow};
    // On the first sighting or after a change, the file must wait the whole settle time.
    return {TSpoolFileState::Settling, settle};
}

// Sleeps RetryIn plus 1 ms so the next check falls past the point, capped by the time left. When
// the limit is spent it returns the last Settling status, and a zero limit makes one check.
TSpoolFileStatus TSpoolFileReadiness::WaitWhileSettling(const std::string& path, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const TSpoolFileStatus status = Check(path);
        if (status.State != TSpoolFileState::Settling) return status;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left <= std::chrono::milliseconds::zero()) return status;
        std::this_thread::sleep_for(std::min(status.RetryIn + std::chrono::milliseconds(1), left));
    }
}

}  // namespace sg
