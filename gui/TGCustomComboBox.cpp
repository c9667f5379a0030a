/*
 * Runs the validating combo box. Program-made changes and added items raise settingText_, so they
 * cause no OnChange; each text change goes to Changed. Leaving by Tab, Enter or focus loss runs
 * TryLeave: DoValidate (value, OnValidate, then saving the accepted value) when NeedValidate asks
 * for it, and DoExitValidate in any case. A refusal is reported through OnError or a message and
 * keeps the focus. nesting_ marks validation and reporting in progress, so the focus moves these
 * cause start no new leave check and no focus report. The background colour follows focus, a
 * required empty value and the disabled state.
 */
#include "gui/TGCustomComboBox.h"

#include "base/TaggedText.h"
#include "gui/IUiServices.h"
#include "gui/QtText.h"
#include "gui/TAnsiValidator.h"
#include "gui/TGHtItemDelegate.h"
#include "gui/TGLeaveGuard.h"
#include "gui/TQtTextCanvas.h"
#include "gui/UiBasics.h"
#include "gui/ValidationProtocol.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStylePainter>
#include <QTimer>

namespace sg {

// origValue_ is set to an empty string rather than left unset, so a new, empty box counts as
// unchanged.
TGCustomComboBox::TGCustomComboBox(QWidget* parent) : QComboBox(parent), delegate_(new TGHtItemDelegate(this)) {
    InstallLeaveGuard();
    delegate_->DrawTags = false;
    setItemDelegate(delegate_);
    origValue_ = std::string();
    connect(this, &QComboBox::currentTextChanged, this, [this] { Changed(); });
    // Applied once so that color_ and the palette agree from the start.
    ApplyColor(clWindow);
}

void TGCustomComboBox::SetStyle(TComboBoxStyle style) {
    setEditable(style == csDropDown);
    // Only the editable style has a line edit; text typed there goes through TAnsiValidator.
    if (lineEdit()) lineEdit()->setValidator(new TAnsiValidator(lineEdit()));
}

void TGCustomComboBox::AddItem(const std::string& text) {
    // A counter rather than a flag, so nested program changes stay silent until the outermost
    // ends. Adding the first item to an empty box can make it current, which emits
    // currentTextChanged.
    ++settingText_;
    addItem(ToQString(text));
    --settingText_;
}

std::string TGCustomComboBox::Text() const { return FromQString(currentText()); }

void TGCustomComboBox::SetText(const std::string& text) {
    ++settingText_;
    if (Style() == csDropDownList) {
        // Exact and case-sensitive; an empty or unknown text selects nothing.
        setCurrentIndex(text.empty() ? -1 : findText(ToQString(text), Qt::MatchExactly | Qt::MatchCaseSensitive));
    } else {
        setEditText(ToQString(text));
    }
    --settingText_;
    // Saved after the change, so the accepted value is what the box shows, e.g. "" when an unknown
    // text selected nothing.
    SaveOrigValue();
}

void TGCustomComboBox::SetItemIndex(int index) {
    ++settingText_;
    setCurrentIndex(index);
    --settingText_;
    SaveOrigValue();
}

void TGCustomComboBox::SetDropWidth(int width) {
    dropWidth_ = width;
    // Zero: the list is as wide as the control (Qt's own rule).
    view()->setMinimumWidth(width > 0 ? width : 0);
}

void TGCustomComboBox::SetHtmlTextDraw(bool on) {
    htmlTextDraw_ = on;
    delegate_->DrawTags = on;
    update();
}

void TGCustomComboBox::SetHideSel(bool on) {
    hideSel_ = on;
    delegate_->HideSel = on;
    update();
}

void TGCustomComboBox::showPopup() {
    update();
    QComboBox::showPopup();
}

// Succeeds with the current text; since it is virtual, a subclass can parse or refuse it.
bool TGCustomComboBox::GetValue(std::string& value, std::string&) {
    value = Text();
    return true;
}

bool TGCustomComboBox::DoValidate(std::string& errorText) {
    ++nesting_;
    std::string value;
    // Each step goes through RunCheck with errorText and a callback that sets error. A later step
    // runs only if the earlier one passed, so the accepted value is saved last.
    bool ok = RunCheck(errorText, [&](bool& error) { error = !GetValue(value, errorText); });
    if (ok && OnValidate) ok = RunCheck(errorText, [&](bool& error) { OnValidate(*this, value, errorText, error); });
    if (ok) ok = RunCheck(errorText, [&](bool&) { SaveOrigValue(); });
    // nesting_ stays raised for the whole check, so focus moves caused by handlers are not taken
    // as leaving.
    --nesting_;
    return ok;
}

bool TGCustomComboBox::DoExitValidate(std::string& errorText) {
    // Without an OnExitValidate handler, leaving is allowed.
    return !OnExitValidate || RunCheck(errorText, [&](bool& error) { OnExitValidate(*this, errorText, error); });
}

void TGCustomComboBox::Report(const std::string& errorText) {
    ++nesting_;
    // The focus is put back before the message, so the user returns to the refused control.
    if (isEnabled() && isVisible()) setFocus(Qt::OtherFocusReason);
    // The user must learn why the focus stays.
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

bool TGCustomComboBox::Validate() {
    std::string errorText;
    if (DoValidate(errorText)) return true;
    Report(errorText);
    return false;
}

bool TGCustomComboBox::ValidateOnExit() {
    std::string errorText;
    if (DoExitValidate(errorText)) return true;
    Report(errorText);
    return false;
}

bool TGCustomComboBox::NeedValidate() {
    // With wvAlways the change test is skipped and false is passed; NeedsValidation decides from
    // the mode and that flag.
    return NeedsValidation(WhenValid, WhenValid != wvAlways && ValueChanged(false));
}

void TGCustomComboBox::SaveOrigValue() { origValue_ = Text(); }

void TGCustomComboBox::RestoreOrigValue() { SetText(origValue_.value_or(std::string())); }

// No accepted value yet counts as changed; the esc argument is not used here.
bool TGCustomComboBox::ValueChanged(bool) { return !origValue_ || *origValue_ != Text(); }

bool TGCustomComboBox::TryLeave() {
    if (leaveChecked_) return true;
    // The exit check runs even when no validation is needed; otherwise it runs only after
    // validation has passed.
    const bool ok = NeedValidate() ? Validate() && ValidateOnExit() : ValidateOnExit();
    if (!ok) {
        // A refusal cancels the pending Tab exit, so focusOutEvent does not call OnTabExit.
        doTabExit_ = false;
        return false;
    }
    leaveChecked_ = true;
    return true;
}

void TGCustomComboBox::TabExit(bool backward) {
    doTabExit_ = true;
    if (!TryLeave()) return;
    QWidget* before = QApplication::focusWidget();
    focusNextPrevChild(!backward);
    // If the focus stayed, the flag is cleared so the next attempt to leave is checked again.
    if (QApplication::focusWidget() == before) leaveChecked_ = false;
}

bool TGCustomComboBox::event(QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        // Kept for OnTabExit, which is called later from focusOutEvent.
        shift_ = key->modifiers();
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
            TabExit(key->key() == Qt::Key_Backtab || (mods & Qt::ShiftModifier));
            return true;
        }
        if (enter && EnterIsTab && (mods == Qt::NoModifier || mods == Qt::ShiftModifier)) {
            // Shift+Enter moves backward, plain Enter forward.
            TabExit(mods == Qt::ShiftModifier);
            return true;
        }
    }
    return QComboBox::event(e);
}

void TGCustomComboBox::keyPressEvent(QKeyEvent* e) {
    // Esc is taken only when there is something to undo; otherwise it goes on, for example to the
    // dialog.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && ValueChanged(true)) {
        RestoreOrigValue();
        if (lineEdit()) lineEdit()->selectAll();
        e->accept();  // the Esc undid the choice; it does not also close the window
        return;
    }
    QComboBox::keyPressEvent(e);
}

void TGCustomComboBox::focusInEvent(QFocusEvent* e) {
    leaveChecked_ = false;
    // Remembers the colour from before the focus, unless that is the required colour, so losing
    // the focus returns to the plain colour.
    if (color_ != requiredColor_) normalColor_ = color_;
    if (color_ != focusedColor_) ApplyColor(focusedColor_);
    QComboBox::focusInEvent(e);
    ReportFocus();
}

void TGCustomComboBox::focusOutEvent(QFocusEvent* e) {
    const Qt::FocusReason reason = e->reason();
    const bool leaving = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    // Skipped while validation or a report runs, since their setFocus calls and message boxes move
    // the focus themselves.
    if (leaving && !leaveChecked_ && nesting_ == 0 && window()->isActiveWindow()) {
        if (!TryLeave()) {
            QComboBox::focusOutEvent(e);
            // The focus is retaken after the event, because the change in progress cannot be
            // cancelled.
            QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
            return;
        }
    }
    QComboBox::focusOutEvent(e);
    ColorOnFocusLoss();
    // Only a leave that passed the check calls OnTabExit, with the modifiers of the key that
    // caused it.
    if (leaving && leaveChecked_) {
        leaveChecked_ = false;
        update();
        if (doTabExit_ && OnTabExit) OnTabExit(*this, shift_);
        doTabExit_ = false;
    }
    ReportFocus();
}

void TGCustomComboBox::changeEvent(QEvent* e) {
    QComboBox::changeEvent(e);
    if (e->type() != QEvent::EnabledChange) return;
    if (!isEnabled()) {
        ApplyColor(disabledColor_);
    } else if (hasFocus()) {
        ApplyColor(focusedColor_);
    } else {
        ColorOnFocusLoss();
    }
}

void TGCustomComboBox::paintEvent(QPaintEvent* e) {
    // Editable boxes, and plain text, use the style's normal drawing.
    if (!htmlTextDraw_ || isEditable()) {
        QComboBox::paintEvent(e);
        return;
    }
    // The frame and arrow by the style, the chosen item's text through the tag drawing.
    QStylePainter painter(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // The text is cleared so the style draws the frame and label without it; the tagged text is
    // drawn in its place.
    opt.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    painter.drawControl(QStyle::CE_ComboBoxLabel, opt);
    const QRect r = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    TQtTextCanvas canvas(&painter, font(), FromQColor(palette().color(QPalette::Text)), clNone);
    // Centres the text vertically: a field 24 pixels high and a text 16 high give top = r.top() +
    // 4.
    const int top = r.top() + (r.height() - canvas.TextHeight("W")) / 2;
    // +1 moves QRect's inclusive right and bottom to one past them.
    ItemHtDraw(canvas, TRect{r.left() + 1, top, r.right() + 1, r.bottom() + 1}, 0, Text(), true, false);
}

void TGCustomComboBox::ColorOnFocusLoss() {
    if (!isEnabled()) {
        ApplyColor(disabledColor_);
    } else if (required_ && currentText().isEmpty()) {
        ApplyColor(requiredColor_);
    } else {
        ApplyColor(normalColor_);
    }
}

void TGCustomComboBox::Changed() {
    if (required_ && isEnabled()) {
        if (!currentText().isEmpty()) {
            // Filling a required box removes the warning colour at once, not only on leaving.
            ApplyColor(hasFocus() ? focusedColor_ : normalColor_);
        } else {
            ApplyColor(requiredColor_);
        }
    }
    // The colour is updated even for program changes; only the notifications are held back.
    if (settingText_ > 0) return;
    if (WhenValid == wvOnEditing) {
        if (Validate() && OnChange) OnChange(*this);
    } else if (OnChange) {
        OnChange(*this);
    }
}

void TGCustomComboBox::ReportFocus() {
    if (nesting_ > 0) return;
    // Focus while the application is inactive counts as no focus; OnFocusChanged fires only when
    // this value flips.
    const bool focused = hasFocus() && QGuiApplication::applicationState() == Qt::ApplicationActive;
    if (focused == reportedFocus_) return;
    reportedFocus_ = focused;
    if (OnFocusChanged) OnFocusChanged(*this);
}

void TGCustomComboBox::ApplyColor(TColor color) {
    color_ = color;
    QPalette p = palette();
    const QColor c = ToQColor(color);
    // A list-only combo box is drawn on the button colour, a typing one on the base colour.
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Button}) {
        p.setColor(QPalette::Active, role, c);
        p.setColor(QPalette::Inactive, role, c);
        p.setColor(QPalette::Disabled, role, c);
    }
    setPalette(p);
    // The drop-down keeps the window colours.
    view()->setPalette(QApplication::palette());
}

void TGCustomComboBox::SetFocusedColor(TColor color) {
    focusedColor_ = color;
    if (hasFocus()) ApplyColor(color);
}

void TGCustomComboBox::SetRequired(bool required) {
    required_ = required;
    // Clearing required restores the normal colour only when the box is unfocused, because a
    // focused box shows the focus colour.
    if (required && currentText().isEmpty() && isEnabled()) {
        ApplyColor(requiredColor_);
    } else if (!required && !hasFocus() && isEnabled()) {
        ApplyColor(normalColor_);
    }
}

void TGCustomComboBox::SetRequiredColor(TColor color) {
    requiredColor_ = color;
    // The new colour is applied at once only while a required box is empty and enabled.
    if (required_ && currentText().isEmpty() && isEnabled()) ApplyColor(color);
}

void TGCustomComboBox::SetDisabledColor(TColor color) {
    disabledColor_ = color;
    if (!isEnabled()) ApplyColor(color);
}

}  // namespace sg
