#pragma once

#include <QApplication>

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

}  // namespace sg::test
