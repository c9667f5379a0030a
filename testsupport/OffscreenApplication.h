#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdlib>
#include <functional>

namespace sg::test {

// The one application object of the monitor's tests, on Qt's offscreen platform.
inline void EnsureOffscreenApplication() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "monitor_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

// Lets the events run until the condition holds; false when it did not within the time.
template <typename Condition>
bool PumpUntil(Condition condition, int timeoutMs = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Once the event loop of a modal window runs, calls onShown with each shown dialog of type T, then
// closes every shown dialog (Esc), so that a test never hangs on a window it did not expect.
template <class T>
void WhenDialogShown(std::function<void(T&)> onShown) {
    QTimer::singleShot(0, [onShown] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(window);
            if (!dialog || !dialog->isVisible()) continue;
            if (auto* wanted = qobject_cast<T*>(dialog)) onShown(*wanted);
            dialog->reject();
        }
    });
}

}  // namespace sg::test
