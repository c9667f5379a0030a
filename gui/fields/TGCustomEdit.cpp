/*
 * A line edit whose typed characters pass the ANSI validator and whose focus changes and key
 * presses go through the leave protocol in leave_, which can turn a focus-out down. The accepted
 * value lives in origValue_: SetText and a passing validation save it, and Esc restores it.
 * TextChanged fires OnChange, after Validate when WhenValid is wvOnEditing, and a refused value
 * goes to Refuse, which hands OnError to leave_ when it is set. Colours are left to colors_, which
 * calls back into ApplyColor and asks whether the text is empty.
 */
#include "gui/fields/TGCustomEdit.h"

#include "gui/QtText.h"
#include "gui/UiBasics.h"
#include "gui/controls/TAnsiValidator.h"
#include "gui/controls/TGLeaveGuard.h"
#include "gui/controls/TextContrast.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace sg {

TGCustomEdit::TGCustomEdit(QWidget* parent) : QLineEdit(parent) {
    InstallLeaveGuard();
    setValidator(new TAnsiValidator(this));
    // origValue_ starts as an empty string, not nullopt, so until a value is saved ValueChanged
    // compares against empty text.
    origValue_ = std::string();
    connect(this, &QLineEdit::textChanged, this, [this] { TextChanged(); });
}

std::string TGCustomEdit::Text() const { return FromQString(text()); }

void TGCustomEdit::SetText(const std::string& value) { SetTextValue(value, true); }

void TGCustomEdit::SetTextValue(const std::string& value, bool saveAsOrig) {
    // settingText_ tells TextChanged that the signal comes from code, so neither OnChange nor
    // validation runs. The catch clears the flag before rethrowing, so a throwing setText does not
    // silence later user edits.
    settingText_ = true;
    try {
        setText(ToQString(value));
    } catch (...) {
        settingText_ = false;
        throw;
    }
    settingText_ = false;
    // The value is saved after setText, so it is the text as the control now holds it, read back
    // through Text().
    if (saveAsOrig) SaveOrigValue();
}

bool TGCustomEdit::GetValue(std::string& value, std::string&) {
    value = Text();
    return true;
}

bool TGCustomEdit::DoValidate(std::string& errorText) {
    const TGLeaveProtocol::TNesting nested(leave_);
    std::function<void(std::string&, bool&)> judge;
    // Without OnValidate, judge stays empty. errorText is captured by reference, so the handler
    // writes the message the caller receives.
    if (OnValidate) judge = [&](std::string& value, bool& error) { OnValidate(*this, value, errorText, error); };
    // The last lambda saves the current text as the accepted value. It is passed to RunValidation
    // together with the getter and the judge.
    return RunValidation(
        errorText, [&](std::string& value) { return GetValue(value, errorText); }, judge, [this] { SaveOrigValue(); });
}

bool TGCustomEdit::DoExitValidate(std::string& errorText) {
    // With no OnExitValidate set, the exit check passes at once; otherwise RunCheck runs the
    // handler, which sets error to refuse.
    return !OnExitValidate || RunCheck(errorText, [&](bool& error) { OnExitValidate(*this, errorText, error); });
}

bool TGCustomEdit::Refuse(const std::string& errorText) {
    std::function<void(const std::string&)> onError;
    // OnError receives the current text together with the message; when it is empty, leave_.Refuse
    // gets no callback.
    if (OnError) onError = [this](const std::string& text) { OnError(*this, Text(), text); };
    return leave_.Refuse(errorText, onError);
}

void TGCustomEdit::Report(const std::string& errorText) { Refuse(errorText); }

bool TGCustomEdit::Validate() {
    std::string errorText;
    // Refuse is reached only when DoValidate fails; the result is then whatever Refuse returns.
    return DoValidate(errorText) || Refuse(errorText);
}

bool TGCustomEdit::ValidateOnExit() {
    std::string errorText;
    return DoExitValidate(errorText) || Refuse(errorText);
}

// ValueChanged is consulted only when WhenValid is not wvAlways; with wvAlways the second argument
// is false whatever the text.
bool TGCustomEdit::NeedValidate() { return NeedsValidation(WhenValid, WhenValid != wvAlways && ValueChanged(false)); }

void TGCustomEdit::SaveOrigValue() { origValue_ = Text(); }

void TGCustomEdit::RestoreOrigValue() { SetText(origValue_.value_or(std::string())); }

// With no saved value every text counts as changed; the esc flag is not used here.
bool TGCustomEdit::ValueChanged(bool) { return !origValue_ || *origValue_ != Text(); }

bool TGCustomEdit::TryLeave() { return leave_.CheckLeaving(); }

bool TGCustomEdit::event(QEvent* e) {
    // Key presses go to leave_ first, with EnterIsTab and a callback that moves the focus. A key
    // it handles ends here and never reaches keyPressEvent.
    if (e->type() == QEvent::KeyPress && leave_.HandleKey(*static_cast<QKeyEvent*>(e), EnterIsTab,
                                                          [this](bool next) { return focusNextPrevChild(next); }))
        return true;
    return QLineEdit::event(e);
}

void TGCustomEdit::keyPressEvent(QKeyEvent* e) {
    // Esc restores only when the field is editable and has something to undo; otherwise the key
    // passes on to QLineEdit.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && !isReadOnly() && ValueChanged(true)) {
        RestoreOrigValue();
        // The restored text is selected so that typing replaces it.
        selectAll();
        e->accept();  // the Esc undid the edit; it does not also close the window
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void TGCustomEdit::focusInEvent(QFocusEvent* e) {
    leave_.FocusIn();
    colors_.FocusIn();
    QLineEdit::focusInEvent(e);
    ReportFocus();
}

void TGCustomEdit::focusOutEvent(QFocusEvent* e) {
    // AcceptFocusOut is asked before the base handler. The base focusOutEvent runs either way, but
    // a focus-out that is not accepted gets no exit handling and no colour change.
    const bool accepted = leave_.AcceptFocusOut(*e);
    QLineEdit::focusOutEvent(e);
    if (!accepted) return;
    const bool left = leave_.FinishFocusOut();
    // OnExit runs only when leave_ reports that the control was left, while the colour change
    // follows every accepted focus-out.
    if (left && OnExit) OnExit(*this);
    colors_.FocusLost();
    if (left) {
        update();
        leave_.EndTabExit([this](Qt::KeyboardModifiers shift) {
            if (OnTabExit) OnTabExit(*this, shift);
        });
    }
    ReportFocus();
}

void TGCustomEdit::changeEvent(QEvent* e) {
    QLineEdit::changeEvent(e);
    if (e->type() == QEvent::EnabledChange) colors_.EnabledChanged();
}

void TGCustomEdit::TextChanged() {
    colors_.TextChanged();
    // The colours follow programmatic text changes too, but OnChange and validation are skipped
    // for them.
    if (settingText_) return;
    if (WhenValid == wvOnEditing) {
        // With wvOnEditing, an edit that fails validation fires no OnChange.
        if (Validate() && OnChange) OnChange(*this);
    } else if (OnChange) {
        OnChange(*this);
    }
}

void TGCustomEdit::ReportFocus() {
    leave_.ReportFocus([this] {
        if (OnFocusChanged) OnFocusChanged(*this);
    });
}

void TGCustomEdit::ApplyColor(TColor color) {
    QPalette p = palette();
    const QColor c = ToQColor(color);
    p.setColor(QPalette::Active, QPalette::Base, c);
    p.setColor(QPalette::Inactive, QPalette::Base, c);
    // Base is set in all three colour groups, so the stored colour shows whether the window is
    // active or inactive and when the control is disabled.
    p.setColor(QPalette::Disabled, QPalette::Base, c);
    // Disabled text is grey, but grey enough to be read on the disabled colour (the theme's grey
    // on the default silver nearly vanishes); on a grey-text background, the normal text colour.
    const QColor enabledText = p.color(QPalette::Active, QPalette::Text);
    p.setColor(QPalette::Disabled, QPalette::Text,
               color == clGrayText ? enabledText : ReadableOn(ToQColor(clGrayText), c));
    setPalette(p);
}

}  // namespace sg
