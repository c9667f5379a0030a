#pragma once

#include <QTest>
#include <QWidget>
#include <QWindow>

namespace sg::test {

// A click as the window system delivers it: to the window, at the widget's place, so that the
// leave guard sees it before the widget does.
inline void ClickThroughWindow(QWidget* widget) {
    QWidget* window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, widget->rect().center()));
}

}  // namespace sg::test
