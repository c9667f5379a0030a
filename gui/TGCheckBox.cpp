/*
 * Maps check states to the integers the forms use and runs the check box's leave check. Every
 * change of state, from the user or the program, reaches StateChanged through the stateChanged
 * signal. SetValue mutes it with setting_ and records the new accepted value in origValue_.
 * TryLeave validates when WhenValid and a changed value call for it. It then sets leaveChecked_,
 * which Tab, Enter and focus loss share, so one leave is validated once.
 */
#include "gui/TGCheckBox.h"

#include "base/Ansi.h"
#include "gui/IUiServices.h"
#include "gui/TGLeaveGuard.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

#include <exception>

namespace sg {

int CheckBoxStateToInt(Qt::CheckState state) {
    switch (state) {
    case Qt::Unchecked:
        return 0;
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        break;
    }
    // PartiallyChecked, and any value outside the enum, gives -1.
    return -1;
}

Qt::CheckState IntToCheckBoxState(int value) {
    if (value == 1) return Qt::Checked;
    if (value == 0) return Qt::Unchecked;
    return Qt::PartiallyChecked;
}

TGCheckBox::TGCheckBox(QWidget* parent) : QCheckBox(parent) {
    InstallLeaveGuard();
    // The state's change drives the events, whoever changed it.
    connect(this, &QCheckBox::stateChanged, this, [this] { StateChanged(); });
}

void TGCheckBox::SetValue(int value) {
    setting_ = true;
    // Any value other than 0 or 1 needs the third state, so tristate is switched on; SetValue
    // never switches it off again.
    if (value != 0 && value != 1) setTristate(true);
    setCheckState(IntToCheckBoxState(value));
    setting_ = false;
    // Read back after setting, so SetValue(5) stores -1, the value the box can actually show.
    origValue_ = Value();
}

bool TGCheckBox::Validate() {
    int value = Value();
    std::string errorText;
    bool error = false;
    if (OnValidate) {
        try {
            OnValidate(*this, value, errorText, error);
        } catch (const std::exception& e) {
            error = true;
            // A thrown exception refuses the value; its what() text is used only if the handler
            // set no text.
            if (errorText.empty()) errorText = e.what();
        }
    }
    if (!error) {
        // The accepted value is the one Esc returns to and the one later changes are compared
        // with.
        origValue_ = Value();
        return true;
    }
    if (isEnabled() && isVisible()) setFocus(Qt::OtherFocusReason);
    UiServices().ShowMessage(errorText.empty() ? Utf8ToAnsi("Neplatná hodnota.") : errorText);
    return false;
}

bool TGCheckBox::TryLeave() {
    if (leaveChecked_) return true;
    const bool need =
        WhenValid == wvAlways ||
        ((WhenValid == wvOnEditing || WhenValid == wvOnEdit || WhenValid == wvOnExit) && Value() != origValue_);
    if (need && !Validate()) return false;
    leaveChecked_ = true;
    return true;
}

void TGCheckBox::StateChanged() {
    if (setting_) return;
    if (WhenValid == wvOnEditing) {
        if (Validate() && OnChange) OnChange(*this);
    } else if (OnChange) {
        OnChange(*this);
    }
    if (OnClick) OnClick(*this);
}

bool TGCheckBox::event(QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && EnterIsTab &&
                           (mods == Qt::NoModifier || mods == Qt::ShiftModifier);
        if ((tab && !(mods & (Qt::ControlModifier | Qt::AltModifier))) || enter) {
            if (TryLeave()) {
                QWidget* before = focusWidget();
                focusNextPrevChild(!(key->key() == Qt::Key_Backtab || (mods & Qt::ShiftModifier)));
                // If the focus did not move, the flag is cleared so the next attempt to leave is
                // checked again.
                if (focusWidget() == before && hasFocus()) leaveChecked_ = false;
            }
            // Tab and Enter are consumed even when the leave is refused, so the focus stays.
            return true;
        }
    }
    return QCheckBox::event(e);
}

void TGCheckBox::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && Value() != origValue_) {
        setCheckState(IntToCheckBoxState(origValue_));  // OnChange and OnClick as for a click
        e->accept();
        return;
    }
    QCheckBox::keyPressEvent(e);
}

void TGCheckBox::focusOutEvent(QFocusEvent* e) {
    const bool leaving = e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason;
    // Window switches and popups do not count as leaving. When the check fails, the base handler
    // still runs and the focus is taken back on the next event-loop pass, because a focus-out
    // cannot be refused while it is in progress.
    if (leaving && !leaveChecked_ && window()->isActiveWindow() && !TryLeave()) {
        QCheckBox::focusOutEvent(e);
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
        return;
    }
    // Reset so the next time the box is left it is checked again.
    leaveChecked_ = false;
    QCheckBox::focusOutEvent(e);
}

}  // namespace sg
