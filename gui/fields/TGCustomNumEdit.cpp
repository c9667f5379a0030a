/*
 * A numeric edit built on the combo edit. The text holds a raw number, Value parses and clamps it,
 * and SetValue formats it back with up to DecimalPlaces optional decimals. editing_, switched by
 * focus in and out, decides whether paintEvent lets the line edit draw the raw text or paints
 * GetValueText in displayFormat_. Typed keys pass through IsKeyAcceptable, and a paste that breaks
 * the number is undone. origNumber_ keeps the accepted number beside the text, and TryLeave checks
 * that the text parses and is in range before the base leave protocol runs.
 */
#include "gui/fields/TGCustomNumEdit.h"

#include "base/ini/NumberText.h"
#include "base/text/TFormatSettings.h"
#include "gui/IUiServices.h"
#include "gui/QtText.h"
#include "gui/controls/ValidationProtocol.h"
#include "gui/fields/NumEditText.h"
#include "gui/fields/NumberInputError.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace sg {

namespace {

bool IsLeaving(Qt::FocusReason reason) {
    // Window activation and pop-ups move the focus without the user leaving the field.
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

}  // namespace

TGCustomNumEdit::TGCustomNumEdit(QWidget* parent) : TGCustomComboEdit(parent) {
    // The default display format depends on decimalPlaces_; with the initial 2 places it is
    // ",0.00".
    displayFormat_ = GetDefaultFormat();
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Empty text is saved as the accepted value; the SaveOrigValue override also sets origNumber_
    // from it.
    SetTextValue(std::string(), true);
    UpdateEditText();
}

double TGCustomNumEdit::Value() const {
    double value = 0;
    // Text that does not parse yields minValue_ without clamping.
    if (!IsValidFloat(NormalizeNumberText(Text()), value)) return minValue_;
    bool changed = false;
    // The changed flag is not used here; only the limited number is returned.
    return LimitNumEditRange(value, minValue_, maxValue_, changed);
}

void TGCustomNumEdit::SetValue(double value) {
    std::string text;
    // Zero with ZeroEmpty on is shown as empty text. The pattern is "0" without decimals,
    // otherwise "0." followed by one '#' per place, e.g. "0.##" for 2.
    if (!(value == 0 && zeroEmpty_)) {
        text = FormatFloat(decimalPlaces_ == 0 ? std::string("0") : "0." + MakeStr('#', decimalPlaces_), value);
    }
    SetTextValue(text, true);
    // The repaint is needed because the unfocused display is painted from Value.
    update();
}

void TGCustomNumEdit::SetNumText(const std::string& text) {
    double value = 0;
    // Text that is no number sets minValue_ instead.
    SetValue(IsValidFloat(NormalizeNumberText(text), value) ? value : minValue_);
}

void TGCustomNumEdit::SetMinValue(double value) {
    if (value == minValue_) return;
    minValue_ = value;
    // Value reads the text again under the new limit, so a number now outside the range is clamped
    // and then saved as the accepted value.
    SetValue(Value());
}

void TGCustomNumEdit::SetMaxValue(double value) {
    if (value == maxValue_) return;
    maxValue_ = value;
    SetValue(Value());
}

void TGCustomNumEdit::SetDecimalPlaces(int places) {
    if (places < 0) places = 0;
    if (places == decimalPlaces_) return;
    // Value is read before decimalPlaces_ changes. The text is rewritten with the new number of
    // places but is not saved as the accepted value.
    const double value = Value();
    decimalPlaces_ = places;
    // Any custom DisplayFormat is replaced by the default for the new number of places.
    displayFormat_ = GetDefaultFormat();
    SetEditTextQuiet(value == 0 && zeroEmpty_
                         ? std::string()
                         : FormatFloat(places == 0 ? std::string("0") : "0." + MakeStr('#', places), value));
    update();
}

void TGCustomNumEdit::SetDisplayFormat(const std::string& format) {
    if (format == displayFormat_) return;
    displayFormat_ = format;
    update();
}

void TGCustomNumEdit::SetZeroEmpty(bool on) {
    if (on == zeroEmpty_) return;
    zeroEmpty_ = on;
    UpdateEditText();
}

void TGCustomNumEdit::SetAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    update();
}

// Example: 2 places give ",0.00" and 0 places give ",0.".
std::string TGCustomNumEdit::GetDefaultFormat() const { return ",0." + MakeStr('0', decimalPlaces_); }

std::string TGCustomNumEdit::GetValueText() const {
    const double value = Value();
    // An empty display format falls back to plain text with the current decimal separator.
    return displayFormat_.empty() ? FloatToText(value, FormatSettings().DecimalSeparator)
                                  : FormatFloat(displayFormat_, value);
}

void TGCustomNumEdit::UpdateEditText() {
    const double value = Value();
    SetEditTextQuiet(
        value == 0 && zeroEmpty_
            ? std::string()
            : FormatFloat(decimalPlaces_ == 0 ? std::string("0") : "0." + MakeStr('#', decimalPlaces_), value));
}

// With saveAsOrig false, origValue_ and origNumber_ keep the earlier accepted value.
void TGCustomNumEdit::SetEditTextQuiet(const std::string& text) { SetTextValue(text, false); }

void TGCustomNumEdit::Reset() {
    // SetValue also makes origNumber_ the accepted value again, through SaveOrigValue.
    SetValue(origNumber_);
    if (DirectInput()) selectAll();
}

double TGCustomNumEdit::LimitToRange(bool raiseIt, double value) const {
    bool changed = false;
    const double limited = LimitNumEditRange(value, minValue_, maxValue_, changed);
    if (raiseIt && changed) throw NumberInputError(RangeErrorText(minValue_, maxValue_, decimalPlaces_));
    return limited;
}

bool TGCustomNumEdit::GetValue(std::string& value, std::string& errorText) {
    value = Text();
    double number = 0;
    // Only whether the text parses is checked here; the range is left to TryLeave.
    if (IsValidFloat(NormalizeNumberText(value), number)) return true;
    errorText = "'" + value + "' " + FromQString(QStringLiteral("není platné číslo."));
    return false;
}

void TGCustomNumEdit::SaveOrigValue() {
    TGCustomComboEdit::SaveOrigValue();
    // origNumber_ is the clamped Value at the moment of saving, so ValueChanged compares numbers,
    // not texts: two texts for the same number count as unchanged.
    origNumber_ = Value();
}

void TGCustomNumEdit::RestoreOrigValue() { SetValue(origNumber_); }

// The esc flag is not used. Text that does not parse reads as minValue_, so it counts as unchanged
// when origNumber_ is minValue_.
bool TGCustomNumEdit::ValueChanged(bool) { return Value() != origNumber_; }

bool TGCustomNumEdit::TryLeave() {
    std::string errorText;
    // Text that does not parse gets GetValue's message. A parsed number goes to LimitToRange,
    // which throws the range message when the number lies outside. RunCheck puts the outcome into
    // inRange.
    const bool inRange = RunCheck(errorText, [&](bool& error) {
        double number = 0;
        if (!IsValidFloat(NormalizeNumberText(Text()), number)) {
            std::string typed;
            error = !GetValue(typed, errorText);
            return;
        }
        LimitToRange(true, number);
    });
    if (!inRange) {
        // On failure the text is selected when typed directly, and Report shows the message.
        if (DirectInput()) selectAll();
        Report(errorText);
        return false;
    }
    // The base leave protocol is asked only after the number check passes.
    if (TGCustomComboEdit::TryLeave()) return true;
    if (DirectInput()) selectAll();
    return false;
}

void TGCustomNumEdit::SetEditing(bool on) {
    if (on == editing_) return;
    editing_ = on;
    update();
    // Each change of mode rewrites the raw text in the standard pattern.
    UpdateEditText();
}

bool TGCustomNumEdit::IsKeyAcceptable(char& key) {
    const char dec = FormatSettings().DecimalSeparator;
    std::string text = Text();
    // The selection, or else the caret, decides where the key would land.
    int selStart = hasSelectedText() ? selectionStart() : cursorPosition();
    int selLength = hasSelectedText() ? static_cast<int>(selectedText().size()) : 0;
    if (key == dec) {
        const size_t existing = text.find(dec);
        if (existing != std::string::npos) {
            // A second decimal separator only moves the caret past the existing one; key 0 tells
            // the caller that nothing is typed.
            setCursorPosition(static_cast<int>(existing) + 1);
            key = 0;
            return true;
        }
        // With no decimals allowed, the separator is swallowed, accepted without a beep.
        if (decimalPlaces_ == 0) {
            key = 0;
            return true;
        }
    }
    if (key == '+' || key == '-') {
        const bool signed_ = !text.empty() && (text[0] == '+' || text[0] == '-');
        // A sign opposite to the existing one removes the sign: with "-12", typing '+' leaves
        // "12".
        if (signed_ && text[0] != key) {
            SetEditTextQuiet(text.substr(1));
            setCursorPosition(0);
            key = 0;
            return true;
        }
        // An unsigned text gets the sign at its start wherever the caret was, and any selection is
        // left alone.
        if (!signed_) {
            setCursorPosition(0);
            selStart = 0;
            selLength = 0;
        }
    }
    // candidate is the text as it would be after the key replaces the selection, normalised for
    // parsing.
    auto candidateOf = [&](const std::string& t) {
        std::string c = t;
        c.replace(static_cast<size_t>(selStart), static_cast<size_t>(selLength), 1, key);
        return NormalizeNumberText(c);
    };
    std::string candidate = candidateOf(text);
    const size_t point = candidate.find(dec);
    if (point != std::string::npos) {
        const size_t exponent = candidate.find_first_of("Ee", point);
        const size_t end = exponent == std::string::npos ? candidate.size() : exponent;
        // Counts the digits between the separator and any exponent. Example with 2 places: "1,23"
        // with the caret after the comma and '9' typed would have three decimals, so the last
        // digit is dropped to give "1,2" and the candidate becomes "1,92".
        if (static_cast<int>(end - point - 1) > decimalPlaces_) {
            const size_t pointInText = text.find(dec);
            const bool digit = key >= '0' && key <= '9';
            // Non-digits are refused here, and so is a digit typed at or past the last allowed
            // decimal place, e.g. at the end of "1,23".
            if (!digit || pointInText == std::string::npos ||
                selStart >= static_cast<int>(pointInText) + 1 + decimalPlaces_)
                return false;
            // Typing inside the decimals overwrites: the last decimal makes room.
            text.pop_back();
            SetEditTextQuiet(text);
            setCursorPosition(selStart);
            selLength = 0;
            candidate = candidateOf(text);
        }
    }
    double value = 0;
    if (!IsValidFloat(candidate, value)) return false;
    // A range with min ≥ 0 and max > 0 refuses negative numbers while typing; any other range is
    // checked only on leaving.
    return !(minValue_ >= 0 && maxValue_ > 0 && value < 0);
}

void TGCustomNumEdit::Paste() {
    const std::string before = Text();
    paste();
    double value = 0;
    // A paste that leaves a number stands; otherwise the text from before the paste comes back,
    // without becoming the accepted value.
    if (IsValidFloat(NormalizeNumberText(Text()), value)) return;
    SetEditTextQuiet(before);
    if (DirectInput()) selectAll();
    setFocus(Qt::OtherFocusReason);
    if (BeepOnError) UiServices().Beep(0);
}

void TGCustomNumEdit::keyPressEvent(QKeyEvent* e) {
    if (e->matches(QKeySequence::Paste)) {
        if (!isReadOnly()) Paste();
        e->accept();
        return;
    }
    const QString typed = e->text();
    const bool control = (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) != 0;
    // Only a single printable character without Ctrl or Alt is filtered here; arrows, Backspace
    // and shortcuts go on to the combo edit.
    if (typed.size() == 1 && typed[0].unicode() >= 0x20 && typed[0].unicode() != 0x7f && !control && !isReadOnly()) {
        const char16_t c = typed[0].unicode();
        const TFormatSettings& fs = FormatSettings();
        // Non-ASCII characters become 0 and are refused with a beep.
        char key = c < 0x80 ? static_cast<char>(c) : 0;
        // Both '.' and ',' type the decimal separator unless the character is the thousands
        // separator. Example: with ',' as the decimal separator and ' ' for thousands, '.' types
        // ','.
        if ((key == '.' || key == ',') && key != fs.ThousandSeparator) key = fs.DecimalSeparator;
        if (key == 0 || !IsKeyAcceptable(key)) {
            if (BeepOnError) UiServices().Beep(0);
        } else if (key != 0) {
            insert(QString(QChar(key)));
        }
        e->accept();
        return;
    }
    TGCustomComboEdit::keyPressEvent(e);
}

void TGCustomNumEdit::focusInEvent(QFocusEvent* e) {
    // Editing is switched on before the base handler runs, so the raw number is in place during
    // focus handling.
    SetEditing(true);
    TGCustomComboEdit::focusInEvent(e);
}

void TGCustomNumEdit::focusOutEvent(QFocusEvent* e) {
    TGCustomComboEdit::focusOutEvent(e);
    // The focus may still be here after a refused value; only a real leave switches back to the
    // formatted display and moves the caret to the start.
    if (IsLeaving(e->reason()) && !hasFocus()) {
        SetEditing(false);
        setCursorPosition(0);
    }
}

void TGCustomNumEdit::changeEvent(QEvent* e) {
    TGCustomComboEdit::changeEvent(e);
    // A change of font or enabled state alters the unfocused painting, which QLineEdit knows
    // nothing of.
    if (e->type() == QEvent::EnabledChange || e->type() == QEvent::FontChange) update();
}

void TGCustomNumEdit::paintEvent(QPaintEvent* e) {
    if (editing_) {
        TGCustomComboEdit::paintEvent(e);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    // Unfocused, the style draws the frame, but the text is painted here from GetValueText rather
    // than from the edit text.
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    // The contents rectangle loses the text margins and 2 more pixels on each side.
    r = r.marginsRemoved(textMargins()).adjusted(2, 0, -2, 0);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(r, (alignment_ | Qt::AlignVCenter).toInt(), ToQString(GetValueText()));
}

}  // namespace sg
