#pragma once

#include "base/process/WaitCursor.h"

#include <QtCore/qnamespace.h>

class QWidget;

namespace sg {

// The kind of a small window that floats above the others (progress, waiting): a tool window. Without
// a display a plain dialog: the platform then stacks no windows and says so on standard error each
// time a tool window is shown.
Qt::WindowType FloatingWindowType();

// Brings the window to the front. Without a display (a platform that stacks no windows) nothing.
void RaiseWindow(QWidget* window);

// Brings the window to the front and asks for the input focus. A window manager may refuse to
// hand over the focus; the window then at least asks for attention. Without a display nothing.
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
