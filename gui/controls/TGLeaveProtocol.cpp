/*
 * Drives the leaving of one validating control through flags that its events update in turn.
 * FocusIn clears leaveChecked_, Tab or Enter goes through HandleKey and TabExit, the base
 * focus-out is bracketed by AcceptFocusOut and FinishFocusOut, and EndTabExit then fires
 * OnTabExit. leaveChecked_ marks an exit whose checks already passed, so the focus-out it causes
 * skips them. nesting_ mutes checks and focus reports while Refuse puts the focus back and
 * reports.
 */
#include "gui/controls/TGLeaveProtocol.h"

#include "gui/IUiServices.h"
#include "gui/controls/ValidationProtocol.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

namespace sg {

bool TGLeaveProtocol::CheckLeaving() {
    // A second call in the same exit, such as the focus-out after a Tab, answers at once.
    if (leaveChecked_) return true;
    // Validate runs only when the control needs it; ValidateOnExit runs after it passes, or alone.
    const bool ok = checks_.NeedValidate() ? checks_.Validate() && checks_.ValidateOnExit() : checks_.ValidateOnExit();
    if (!ok) {
        doTabExit_ = false;  // a later exit by mouse is no Tab exit
        return false;
    }
    leaveChecked_ = true;
    return true;
}

bool TGLeaveProtocol::HandleKey(const QKeyEvent& key, bool enterIsTab,
                                const std::function<bool(bool next)>& moveFocus) {
    shift_ = key.modifiers();
    // Dropping the keypad flag lets the keypad Enter count as a plain Enter.
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    // Ctrl+Tab and Alt+Tab are not used up; Backtab or Shift+Tab goes backward.
    if ((key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab) &&
        !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        TabExit(key.key() == Qt::Key_Backtab || (mods & Qt::ShiftModifier), moveFocus);
        return true;
    }
    // Enter goes forward and Shift+Enter backward; any other combination is not used up.
    if (enter && enterIsTab && (mods == Qt::NoModifier || mods == Qt::ShiftModifier)) {
        TabExit(mods == Qt::ShiftModifier, moveFocus);
        return true;
    }
    return false;
}

void TGLeaveProtocol::TabExit(bool backward, const std::function<bool(bool next)>& moveFocus) {
    // Set first, so DoTabExit is true while the checks run; a refusal in CheckLeaving clears it.
    doTabExit_ = true;
    if (!checks_.TryLeave()) return;
    QWidget* before = QApplication::focusWidget();
    // moveFocus takes "next", the opposite of backward.
    moveFocus(!backward);
    if (QApplication::focusWidget() == before) leaveChecked_ = false;  // nowhere to go: still here
}

bool TGLeaveProtocol::AcceptFocusOut(const QFocusEvent& event) {
    const Qt::FocusReason reason = event.reason();
    // A window deactivated or a pop-up opened is no leaving of the control.
    leaving_ = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    // Exits already checked, moves made during a check and moves in an inactive window pass
    // unchecked.
    if (!leaving_ || leaveChecked_ || nesting_ > 0 || !control_.window()->isActiveWindow()) return true;
    // A focus move nobody asked us about: check now and take the focus back when refused.
    if (checks_.TryLeave()) return true;
    QWidget* control = &control_;
    // The focus is given back on a later event-loop turn, once this focus-out has finished.
    QTimer::singleShot(0, control, [control] { control->setFocus(Qt::OtherFocusReason); });
    return false;
}

bool TGLeaveProtocol::FinishFocusOut() {
    if (!leaving_ || !leaveChecked_) return false;
    leaveChecked_ = false;
    return true;
}

void TGLeaveProtocol::EndTabExit(const std::function<void(Qt::KeyboardModifiers shift)>& onTabExit) {
    if (doTabExit_ && onTabExit) onTabExit(shift_);
    doTabExit_ = false;
}

void TGLeaveProtocol::ReportFocus(const std::function<void()>& onFocusChanged) {
    if (nesting_ > 0) return;
    // Losing the application's activation counts as losing the focus, even though the widget keeps
    // it.
    const bool focused = control_.hasFocus() && QGuiApplication::applicationState() == Qt::ApplicationActive;
    if (focused == reportedFocus_) return;
    reportedFocus_ = focused;
    if (onFocusChanged) onFocusChanged();
}

bool TGLeaveProtocol::Refuse(const std::string& errorText,
                             const std::function<void(const std::string& text)>& onError) {
    // Held for the whole report, so the focus move below is neither checked again nor reported.
    const TNesting nested(*this);
    if (control_.isEnabled() && control_.isVisible()) control_.setFocus(Qt::OtherFocusReason);
    // The user must learn why the focus stays.
    const std::string text = errorText.empty() ? RefusedValueText() : errorText;
    try {
        if (onError) {
            onError(text);
        } else {
            UiServices().ShowMessage(text);
        }
    } catch (...) {
        // A failing report must not take the control's state with it.
    }
    return false;
}

}  // namespace sg
