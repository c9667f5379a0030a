#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace sg::test {

// Shows the window and makes it the active one, as a click on it would; false when the window
// did not become active in time.
inline bool ShowActive(QWidget& window) {
    window.show();
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowActive(&window);
}

}  // namespace sg::test
