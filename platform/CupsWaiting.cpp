/*
 * Holds one process-wide handler that CUPS waits ask whether to keep waiting. With no handler set,
 * waits always go on.
 */
#include "platform/CupsWaiting.h"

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

}  // namespace sg
