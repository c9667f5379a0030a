#pragma once

#include <QApplication>
#include <QElapsedTimer>

#include <cstdlib>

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

}  // namespace sg::test
