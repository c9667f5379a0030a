/*
 * A check box under the leave protocol: leave_ guards keys and focus moves. Validate runs
 * OnValidate on leaving, or on each change under wvOnEditing, and keeps the accepted value as
 * origValue_, which Escape restores. SetValue sets the state without firing the events.
 */
#include "gui/controls/TGCheckBox.h"

#include "gui/UiBasics.h"
#include "gui/controls/TGLeaveGuard.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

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
    // Partially checked gives -1. IntToCheckBoxState turns any value but 0 and 1 into that state,
    // so -1 and 2 both come back as -1.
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
    // setting_ silences StateChanged, so a value set from code fires no OnChange or OnClick.
    setting_ = true;
    // Only a third state needs tristate, and nothing in this file turns it off again.
    if (value != 0 && value != 1) setTristate(true);
    setCheckState(IntToCheckBoxState(value));
    setting_ = false;
    // The value is read back from the box, so the baseline is what the box shows.
    origValue_ = Value();
}

void TGCheckBox::SetFocusedColor(TColor color) {
    focusedColor_ = color;
    ApplyColor(hasFocus());
}

bool TGCheckBox::NeedValidate() { return NeedsValidation(WhenValid, Value() != origValue_); }

bool TGCheckBox::Validate() {
    const TGLeaveProtocol::TNesting nested(leave_);
    std::string errorText;
    int value = Value();
    const bool accepted =
        !OnValidate || RunCheck(errorText, [&](bool& error) { OnValidate(*this, value, errorText, error); });
    if (accepted) {
        origValue_ = Value();
        return true;
    }
    std::function<void(const std::string&)> onError;
    if (OnError) onError = [this](const std::string& text) { OnError(*this, Value(), text); };
    // A refusal goes to leave_.Refuse, with OnError, when it is set, told the current value.
    return leave_.Refuse(errorText, onError);
}

void TGCheckBox::StateChanged() {
    if (setting_) return;
    // Under wvOnEditing each change is checked, and OnChange fires only when it is accepted;
    // OnClick fires either way.
    if (WhenValid == wvOnEditing) {
        if (Validate() && OnChange) OnChange(*this);
    } else if (OnChange) {
        OnChange(*this);
    }
    if (OnClick) OnClick(*this);
}

bool TGCheckBox::event(QEvent* e) {
    if (e->type() == QEvent::KeyPress && leave_.HandleKey(*static_cast<QKeyEvent*>(e), EnterIsTab,
                                                          [this](bool next) { return focusNextPrevChild(next); }))
        return true;
    return QCheckBox::event(e);
}

void TGCheckBox::keyPressEvent(QKeyEvent* e) {
    // Escape acts only on an enabled box whose value differs from the last accepted one; otherwise
    // the key goes to QCheckBox.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && isEnabled() && Value() != origValue_) {
        setCheckState(IntToCheckBoxState(origValue_));  // OnChange and OnClick as for a click
        e->accept();
        return;
    }
    QCheckBox::keyPressEvent(e);
}

void TGCheckBox::focusInEvent(QFocusEvent* e) {
    leave_.FocusIn();
    QCheckBox::focusInEvent(e);
    ApplyColor(true);
    ReportFocus();
}

void TGCheckBox::focusOutEvent(QFocusEvent* e) {
    const bool accepted = leave_.AcceptFocusOut(*e);
    QCheckBox::focusOutEvent(e);
    // A refused leave keeps the focus colour and reports no tab exit.
    if (!accepted) return;
    ApplyColor(false);
    if (leave_.FinishFocusOut()) {
        leave_.EndTabExit([this](Qt::KeyboardModifiers shift) {
            if (OnTabExit) OnTabExit(*this, shift);
        });
    }
    ReportFocus();
}

void TGCheckBox::ApplyColor(bool focused) {
    // Focused: its own background in the focus colour; otherwise none, so the parent's shows.
    if (focused) {
        // A system colour as the parent shows it.
        const QPalette& around = parentWidget() ? parentWidget()->palette() : QApplication::palette();
        QPalette p = palette();
        p.setColor(backgroundRole(), ToQColor(focusedColor_, &around));
        setPalette(p);
    }
    setAutoFillBackground(focused);
    update();
}

void TGCheckBox::ReportFocus() {
    leave_.ReportFocus([this] {
        if (OnFocusChanged) OnFocusChanged(*this);
    });
}

}  // namespace sg
