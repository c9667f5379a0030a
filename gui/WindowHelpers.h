#pragma once

#include "base/process/WaitCursor.h"

class QWidget;

namespace sg {

// Brings the window to the front and asks for the input focus. A window manager may refuse to
// hand over the focus; the window then at least asks for attention.
void ForceForegroundWindow(QWidget* window);

// Waits ms milliseconds while events keep running (the UI services' clock and event pump).
void Wait(int ms);

// The hourglass of base/process/WaitCursor.h on Qt: the application's override cursor.
class TQtWaitCursorHost : public IWaitCursorHost {
public:
    void ShowWaitCursor() override;
    void RestoreCursor() override;
};

}  // namespace sg
