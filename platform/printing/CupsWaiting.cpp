#include "platform/printing/CupsWaiting.h"

#include <cstdlib>
#include <utility>

namespace sg {
namespace {

std::function<bool()>& WaitHandler() {
    static std::function<bool()> handler;
    return handler;
}

}  // namespace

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
