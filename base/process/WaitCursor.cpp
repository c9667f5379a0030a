/*
 * StartWait and StopWait share one process-wide WaitState: the nesting counter, the host, and
 * whether the hourglass is up.
 */
#include "base/process/WaitCursor.h"

namespace sg {
namespace {

struct WaitState {
    IWaitCursorHost* host = nullptr;
    int counter = 0;
    bool shown = false;  // the hourglass is up and the saved cursor not yet restored
};

WaitState& State() {
    static WaitState state;
    return state;
}

}  // namespace

void SetWaitCursorHost(IWaitCursorHost* host) { State().host = host; }

void StartWait() {
    WaitState& s = State();
    if (s.counter == 0) {
        if (s.host) s.host->ShowWaitCursor();
        s.shown = true;
    }
    ++s.counter;
}

void StopWait(bool force) {
    WaitState& s = State();
    if (s.counter < 1) return;
    // With force, the cursor comes back while the counter is still above zero. Clearing shown then
    // keeps a later StopWait from restoring it a second time.
    const bool restore = s.counter == 1 || force;
    --s.counter;
    if (restore && s.shown) {
        if (s.host) s.host->RestoreCursor();
        s.shown = false;
    }
}

int WaitCounter() { return State().counter; }

}  // namespace sg
