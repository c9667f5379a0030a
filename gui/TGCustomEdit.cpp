/*
 * A validating line edit: typed text passes through TextChanged, which keeps the required-empty
 * colour current and runs OnChange (after a check when WhenValid is wvOnEditing). Leaving by Tab
 * or Enter goes event → TabExit → TryLeave, which runs Validate and ValidateOnExit before the
 * focus moves. Any other focus move is caught in focusOutEvent, checked the same way, and takes
 * the focus back on refusal. leaveChecked_ is set by an accepted TryLeave, used by the following
 * focus-out and cleared on focus-in. nesting_ marks a running validation or report so the focus
 * changes they cause are neither checked nor reported. origValue_ holds the accepted value for Esc
 * and ValueChanged.
 */
#include "gui/TGCustomEdit.h"

#include "gui/IUiServices.h"
#include "gui/QtText.h"
#include "gui/TAnsiValidator.h"
#include "gui/TGLeaveGuard.h"
#include "gui/UiBasics.h"
#include "gui/ValidationProtocol.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

namespace sg {

namespace {

// Both the main Return key and the keypad Enter count.
bool IsEnter(const QKeyEvent* key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }

}  // namespace

TGCustomEdit::TGCustomEdit(QWidget* parent) : QLineEdit(parent) {
    InstallLeaveGuard();
    setValidator(new TAnsiValidator(this));
    // An accepted empty value from the start: without it ValueChanged would call even an untouched
    // empty control changed.
    origValue_ = std::string();
    connect(this, &QLineEdit::textChanged, this, [this] { TextChanged(); });
    ApplyColor(clWindow);
}

std::string TGCustomEdit::Text() const { return FromQString(text()); }

void TGCustomEdit::SetText(const std::string& value) { SetTextValue(value, true); }

void TGCustomEdit::SetTextValue(const std::string& value, bool saveAsOrig) {
    // setText emits textChanged synchronously; TextChanged sees this flag and skips OnChange and
    // validation. The catch clears it so a throwing setText does not leave later user edits
    // ignored.
    settingText_ = true;
    try {
        setText(ToQString(value));
    } catch (...) {
        settingText_ = false;
        throw;
    }
    settingText_ = false;
    if (saveAsOrig) SaveOrigValue();
}

// Any text is a valid value here; a subclass with typed values parses it and fills errorText.
bool TGCustomEdit::GetValue(std::string& value, std::string&) {
    value = Text();
    return true;
}

// The value is read, then OnValidate runs, then the value is saved as accepted, each step only if
// the one before passed. nesting_ keeps focus changes caused by handlers, such as a message
// window, from counting as leaving the control.
bool TGCustomEdit::DoValidate(std::string& errorText) {
    ++nesting_;
    std::string value;
    bool ok = RunCheck(errorText, [&](bool& error) { error = !GetValue(value, errorText); });
    if (ok && OnValidate) ok = RunCheck(errorText, [&](bool& error) { OnValidate(*this, value, errorText, error); });
    if (ok) ok = RunCheck(errorText, [&](bool&) { SaveOrigValue(); });
    --nesting_;
    return ok;
}

bool TGCustomEdit::DoExitValidate(std::string& errorText) {
    // Without a handler the exit check passes.
    return !OnExitValidate || RunCheck(errorText, [&](bool& error) { OnExitValidate(*this, errorText, error); });
}

void TGCustomEdit::Report(const std::string& errorText) {
    ++nesting_;
    // The focus returns to the refused field; a hidden or disabled control cannot take it.
    if (isEnabled() && isVisible()) setFocus(Qt::OtherFocusReason);
    // An empty error text gets the general refused-value text.
    const std::string text = errorText.empty() ? RefusedValueText() : errorText;
    try {
        if (OnError) {
            OnError(*this, Text(), text);
        } else {
            UiServices().ShowMessage(text);
        }
    } catch (...) {
        // A failing report must not take the control's state with it.
    }
    --nesting_;
}

bool TGCustomEdit::Validate() {
    std::string errorText;
    if (DoValidate(errorText)) return true;
    Report(errorText);
    return false;
}

bool TGCustomEdit::ValidateOnExit() {
    std::string errorText;
    if (DoExitValidate(errorText)) return true;
    Report(errorText);
    return false;
}

// With wvAlways the changed flag is passed as false and ValueChanged is not called.
bool TGCustomEdit::NeedValidate() { return NeedsValidation(WhenValid, WhenValid != wvAlways && ValueChanged(false)); }

void TGCustomEdit::SaveOrigValue() { origValue_ = Text(); }

// With no saved value the text is emptied; SetText also saves the restored text as accepted again.
void TGCustomEdit::RestoreOrigValue() { SetText(origValue_.value_or(std::string())); }

// An absent accepted value counts as changed.
bool TGCustomEdit::ValueChanged(bool) { return !origValue_ || *origValue_ != Text(); }

bool TGCustomEdit::TryLeave() {
    // Already accepted since the last focus-in: repeated calls do not check again.
    if (leaveChecked_) return true;
    // ValidateOnExit runs only after Validate passed, or alone when no value check is needed.
    const bool ok = NeedValidate() ? Validate() && ValidateOnExit() : ValidateOnExit();
    if (!ok) {
        doTabExit_ = false;  // a later exit by mouse is no Tab exit
        return false;
    }
    // The focus-out that follows needs no second check.
    leaveChecked_ = true;
    return true;
}

void TGCustomEdit::TabExit(bool backward) {
    doTabExit_ = true;
    if (!TryLeave()) return;
    QWidget* before = QApplication::focusWidget();
    focusNextPrevChild(!backward);
    // focusNextPrevChild found no other widget, so the next focus-out must check again.
    if (QApplication::focusWidget() == before) leaveChecked_ = false;  // nowhere to go: still here
}

bool TGCustomEdit::event(QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        // Kept for OnTabExit, which runs later in focusOutEvent.
        shift_ = key->modifiers();
        // The keypad bit is dropped so Shift+keypad Enter compares equal to ShiftModifier.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        // Handled here because QWidget::event moves the focus on Tab before keyPressEvent would
        // see it; Ctrl or Alt with Tab is left to Qt.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
            // Shift+Tab can arrive either as Backtab or as Tab with Shift.
            TabExit(key->key() == Qt::Key_Backtab || (mods & Qt::ShiftModifier));
            return true;
        }
        if (IsEnter(key) && EnterIsTab && (mods == Qt::NoModifier || mods == Qt::ShiftModifier)) {
            TabExit(mods == Qt::ShiftModifier);
            return true;
        }
    }
    return QLineEdit::event(e);
}

void TGCustomEdit::keyPressEvent(QKeyEvent* e) {
    // Esc acts only when there is an edit to undo; otherwise it goes on to Qt, and a dialog can
    // close.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && !isReadOnly() && ValueChanged(true)) {
        RestoreOrigValue();
        selectAll();
        e->accept();  // the Esc undid the edit; it does not also close the window
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void TGCustomEdit::focusInEvent(QFocusEvent* e) {
    leaveChecked_ = false;
    // The colour shown before focus becomes the normal colour unless it is the required colour, so
    // the required highlight is never remembered as normal.
    if (color_ != requiredColor_) normalColor_ = color_;
    if (color_ != focusedColor_) ApplyColor(focusedColor_);
    QLineEdit::focusInEvent(e);
    ReportFocus();
}

void TGCustomEdit::focusOutEvent(QFocusEvent* e) {
    const Qt::FocusReason reason = e->reason();
    // A window deactivated or a pop-up opened is no leaving of the control.
    const bool leaving = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    // Checked only when no TryLeave accepted this leave, no validation or report is running, and
    // the window is still active.
    if (leaving && !leaveChecked_ && nesting_ == 0 && window()->isActiveWindow()) {
        // A focus move nobody asked us about: check now and take the focus back when refused.
        if (!TryLeave()) {
            QLineEdit::focusOutEvent(e);
            // Taken back after a zero-delay timer, once Qt has finished the focus move that a
            // setFocus inside this handler would be lost to.
            QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
            return;
        }
    }
    QLineEdit::focusOutEvent(e);
    // Only an accepted leave runs OnExit and OnTabExit; clearing leaveChecked_ makes the next
    // leave check again.
    if (leaving && leaveChecked_) {
        leaveChecked_ = false;
        if (OnExit) OnExit(*this);
        ColorOnFocusLoss();
        update();
        if (doTabExit_ && OnTabExit) OnTabExit(*this, shift_);
        doTabExit_ = false;
    } else {
        // A deactivated window or an opened pop-up only recolours.
        ColorOnFocusLoss();
    }
    ReportFocus();
}

void TGCustomEdit::changeEvent(QEvent* e) {
    QLineEdit::changeEvent(e);
    if (e->type() != QEvent::EnabledChange) return;
    if (!isEnabled()) {
        ApplyColor(disabledColor_);
    } else if (hasFocus()) {
        ApplyColor(focusedColor_);
    } else {
        ColorOnFocusLoss();
    }
}

// Disabled wins over required-empty, which wins over normal.
void TGCustomEdit::ColorOnFocusLoss() {
    if (!isEnabled()) {
        ApplyColor(disabledColor_);
    } else if (required_ && text().isEmpty()) {
        ApplyColor(requiredColor_);
    } else {
        ApplyColor(normalColor_);
    }
}

void TGCustomEdit::TextChanged() {
    // Runs also for text set from code, before the settingText_ check.
    if (required_ && isEnabled()) {
        // The focus colour only while the control has the focus: set from code on a control
        // elsewhere, it would otherwise stay and become the control's normal colour.
        if (!text().isEmpty()) {
            ApplyColor(hasFocus() ? focusedColor_ : normalColor_);
        } else {
            ApplyColor(requiredColor_);
        }
    }
    if (settingText_) return;
    // wvOnEditing checks every edit and calls OnChange only for an accepted value.
    if (WhenValid == wvOnEditing) {
        if (Validate() && OnChange) OnChange(*this);
    } else if (OnChange) {
        OnChange(*this);
    }
}

void TGCustomEdit::ReportFocus() {
    // Focus flips during validation or a report are not reported; the next call reports the net
    // state.
    if (nesting_ > 0) return;
    const bool focused = hasFocus() && QGuiApplication::applicationState() == Qt::ApplicationActive;
    // Reported only when the focused state changes.
    if (focused == reportedFocus_) return;
    reportedFocus_ = focused;
    if (OnFocusChanged) OnFocusChanged(*this);
}

void TGCustomEdit::ApplyColor(TColor color) {
    color_ = color;
    QPalette p = palette();
    const QColor c = ToQColor(color);
    // All three colour groups, so the background is the same in an active, inactive or disabled
    // window.
    p.setColor(QPalette::Active, QPalette::Base, c);
    p.setColor(QPalette::Inactive, QPalette::Base, c);
    p.setColor(QPalette::Disabled, QPalette::Base, c);
    setPalette(p);
}

void TGCustomEdit::SetFocusedColor(TColor color) {
    focusedColor_ = color;
    if (hasFocus()) ApplyColor(color);
}

void TGCustomEdit::SetRequired(bool required) {
    required_ = required;
    if (required && text().isEmpty() && isEnabled()) {
        ApplyColor(requiredColor_);
    } else if (!required && !hasFocus() && isEnabled()) {
        ApplyColor(normalColor_);
    }
}

void TGCustomEdit::SetRequiredColor(TColor color) {
    requiredColor_ = color;
    if (required_ && text().isEmpty() && isEnabled()) ApplyColor(color);
}

void TGCustomEdit::SetDisabledColor(TColor color) {
    disabledColor_ = color;
    if (!isEnabled()) ApplyColor(color);
}

}  // namespace sg
