#include "platform/printing/CupsWaiting.h"

#include <atomic>
#include <cstdlib>
#include <exception>
#include <utility>

namespace sg {
namespace {

std::function<bool()>& WaitHandler() {
    static std::function<bool()> handler;
    return handler;
}

TCupsCallRunner& CallRunner() {
    static TCupsCallRunner runner;
    return runner;
}

std::atomic<bool> ending{false};
std::atomic<bool> silentAtEnd{false};

}  // namespace

void EndCupsCalls() { ending = true; }

bool CupsCallsGivenUp() { return silentAtEnd; }

bool CupsSilenceAtEnd() {
    if (!ending) return false;
    silentAtEnd = true;
    return true;
}

void SetCupsCallRunner(TCupsCallRunner runner) { CallRunner() = std::move(runner); }

void RunCupsCallWork(const std::function<void()>& work) {
    if (!CallRunner()) {
        work();
        return;
    }
    std::exception_ptr error;
    CallRunner()([&work, &error] {
        try {
            work();
        } catch (...) { error = std::current_exception(); }
    });
    if (error) std::rethrow_exception(error);
}

void SetCupsWaitHandler(std::function<bool()> handler) { WaitHandler() = std::move(handler); }

bool CupsWaitMayGoOn() { return !WaitHandler() || WaitHandler()(); }

int CupsSilenceLimitSeconds() {
    const char* value = std::getenv("SPOOLGATE_CUPS_SILENCE_SECONDS");
    if (value == nullptr || *value == '\0') return kCupsSilenceLimitSeconds;
    char* end = nullptr;
    const long seconds = std::strtol(value, &end, 10);
    if (*end != '\0' || seconds < 1 || seconds > kCupsSilenceLimitSeconds) return kCupsSilenceLimitSeconds;
    return static_cast<int>(seconds);
}

}  // namespace sg
