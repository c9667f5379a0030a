/*
 * A push button that tracks how it is left. event notes a Tab or a moving Enter together with the
 * modifiers, and focusOutEvent hands them to OnTabExit once the focus has really gone.
 */
#include "gui/controls/TGButton.h"

#include "gui/controls/TGLeaveGuard.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace sg {

TGButton::TGButton(QWidget* parent) : TGButton(QString(), parent) {}

TGButton::TGButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) { InstallLeaveGuard(); }

bool TGButton::EnterMovesOn(Qt::KeyboardModifiers mods) const {
    return EnterIsTab && (mods == Qt::NoModifier || mods == Qt::ShiftModifier);
}

bool TGButton::event(QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        shift_ = key->modifiers();
        // The keypad flag is dropped so that keypad Enter counts as plain Enter.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            doTabExit_ = true;
        } else if (enter && EnterMovesOn(mods)) {
            doTabExit_ = true;
            TryLeaveFocus((mods & Qt::ShiftModifier) != 0);
            // The key is eaten here, so an Enter that moves on never presses the button; with
            // Shift the focus moves back.
            return true;
        }
    }
    return QPushButton::event(e);
}

void TGButton::focusOutEvent(QFocusEvent* e) {
    QPushButton::focusOutEvent(e);
    // A switch of window or popup keeps the flag, so the exit is still reported when the real move
    // comes later.
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) return;
    const bool tabExit = doTabExit_;
    doTabExit_ = false;
    if (tabExit && OnTabExit) OnTabExit(*this, shift_);
}

}  // namespace sg
