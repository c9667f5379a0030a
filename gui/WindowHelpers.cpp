/*
 * Window helpers that do nothing when there is no display, a wait that pumps events through the UI
 * services, and the wait cursor as Qt's application override cursor.
 */
#include "gui/WindowHelpers.h"

#include "gui/IUiServices.h"
#include "gui/TQtUiServices.h"

#include <QApplication>
#include <QThread>
#include <QWidget>

namespace sg {

Qt::WindowType FloatingWindowType() { return HasDisplay() ? Qt::Tool : Qt::Dialog; }

void RaiseWindow(QWidget* window) {
    // Without a display the platform can stack no window, and says so on standard error each time.
    if (window && HasDisplay()) window->raise();
}

void ForceForegroundWindow(QWidget* window) {
    if (!window || !HasDisplay()) return;
    window->raise();
    window->activateWindow();
    if (!window->isActiveWindow()) QApplication::alert(window);
}

void Wait(int ms) {
    IUiServices& ui = UiServices();
    const std::int64_t end = ui.NowMs() + ms;
    // Each pass pumps events and then sleeps 10 ms, so the loop does not spin; a zero or negative
    // ms returns at once.
    while (ui.NowMs() < end) {
        ui.ProcessEvents();
        QThread::msleep(10);
    }
}

void TQtWaitCursorHost::ShowWaitCursor() {
    // Override cursors need a QApplication, so nothing happens under a plain QCoreApplication or
    // with no application at all.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TQtWaitCursorHost::RestoreCursor() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) && QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

}  // namespace sg
