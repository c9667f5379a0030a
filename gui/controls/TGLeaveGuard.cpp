#include "gui/controls/TGLeaveGuard.h"

#include "gui/controls/IGLeaveCheck.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace sg {

namespace {

IGLeaveCheck* FocusedCheck() { return dynamic_cast<IGLeaveCheck*>(QApplication::focusWidget()); }

// Whether a press on the widget moves the focus away from the focused widget.
bool TakesFocusFrom(QWidget* target, QWidget* focused) {
    if (!target || !focused || !target->isEnabled()) return false;
    if (target == focused || focused->isAncestorOf(target) || target->isAncestorOf(focused)) return false;
    if (target->window() != focused->window()) return false;
    QWidget* taker = target->focusProxy() ? target->focusProxy() : target;
    return (taker->focusPolicy() & Qt::ClickFocus) != 0 || qobject_cast<QAbstractButton*>(target) != nullptr;
}

// The widget of the window under the point (window coordinates).
QWidget* WidgetAt(QWindow* window, const QPoint& pos) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() != window) continue;
        QWidget* child = top->childAt(pos);
        return child ? child : top;
    }
    return nullptr;
}

}  // namespace

bool TGLeaveGuard::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    QWidget* target = nullptr;
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        // Asked where the press enters the window, before Qt hands the focus to the widget
        // under the mouse; by the time the widget sees the press the focus has moved.
        auto* window = qobject_cast<QWindow*>(watched);
        if (!window) return false;
        target = WidgetAt(window, static_cast<QMouseEvent*>(event)->position().toPoint());
    } else if (type == QEvent::Shortcut) {
        // A button's Alt+letter would focus and click it.
        target = qobject_cast<QWidget*>(watched);
    } else {
        return false;
    }
    IGLeaveCheck* check = FocusedCheck();
    if (!check || !TakesFocusFrom(target, QApplication::focusWidget())) return false;
    // Swallowed: the refused value keeps the focus, and the other control never sees the event.
    return !check->TryLeave();
}

void InstallLeaveGuard() {
    static TGLeaveGuard* guard = nullptr;
    if (guard || !QCoreApplication::instance()) return;
    guard = new TGLeaveGuard(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(guard);
}

bool TryLeaveFocus(bool backward) {
    QWidget* focused = QApplication::focusWidget();
    if (!focused) return false;
    if (auto* check = dynamic_cast<IGLeaveCheck*>(focused); check && !check->TryLeave()) return false;
    QWidget* next = backward ? focused->previousInFocusChain() : focused->nextInFocusChain();
    // The next widget of the window that takes the focus by Tab.
    while (next && next != focused &&
           (!(next->focusPolicy() & Qt::TabFocus) || !next->isEnabled() || !next->isVisible() ||
            next->window() != focused->window()))
        next = backward ? next->previousInFocusChain() : next->nextInFocusChain();
    if (next && next != focused) next->setFocus(backward ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    return true;
}

}  // namespace sg
