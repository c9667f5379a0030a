#pragma once

namespace sg {

// The nested hourglass. Code that may take a while calls StartWait and, in every case (a scope
// guard), StopWait; only the outermost pair shows and restores the cursor. The counter lives here;
// what the cursor looks like is the user interface's business, through the host below. Used on
// the GUI thread only.

class IWaitCursorHost {
public:
    virtual ~IWaitCursorHost() = default;
    // Saves the current cursor and shows the hourglass.
    virtual void ShowWaitCursor() = 0;
    // Puts the saved cursor back.
    virtual void RestoreCursor() = 0;
};

// The programs install their host at start; without one the counter still counts.
void SetWaitCursorHost(IWaitCursorHost* host);

// At counter 0 shows the hourglass; then counts up.
void StartWait();
// Below 1 does nothing. Otherwise counts down and restores the cursor when the counter was 1, or
// at once when force is set (the counter still goes down by one only).
void StopWait(bool force = false);
int WaitCounter();

// StartWait now, StopWait when the scope ends.
class TWaitScope {
public:
    TWaitScope() { StartWait(); }
    ~TWaitScope() { StopWait(false); }
    TWaitScope(const TWaitScope&) = delete;
    TWaitScope& operator=(const TWaitScope&) = delete;
};

}  // namespace sg
