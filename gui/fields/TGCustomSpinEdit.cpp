/*
 * A masked edit with up and down tool buttons that step a number by increment_, shown as float,
 * integer or hexadecimal text according to valueType_. The text is the store: ReadValueFromText
 * parses it, SetValueText limits and formats it back, and origNumber_ mirrors the accepted number
 * for Esc and change checks. Typed keys pass through IsKeyAcceptable, and a paste that no longer
 * parses is undone. TryLeave refuses an unreadable or out-of-range number with a message box
 * before the base leave protocol runs. Layout keeps the buttons at the right edge after every
 * resize.
 */
#include "gui/fields/TGCustomSpinEdit.h"

#include "base/ini/NumberText.h"
#include "base/text/TFormatSettings.h"
#include "gui/IUiServices.h"
#include "gui/QtText.h"
#include "gui/dialogs/GDialogs.h"
#include "gui/fields/NumEditText.h"
#include "gui/fields/NumberInputError.h"

#include <QKeyEvent>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>

namespace sg {

namespace {

// The width of the button column; the text margin reserves it plus 2 pixels.
constexpr int kButtonWidth = 15;

// Folds hex letters to upper case so that Step treats "ff" and "FF" as the same text.
std::string UpperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

}  // namespace

TGCustomSpinEdit::TGCustomSpinEdit(QWidget* parent)
    : TGCustomMaskEdit(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    for (QToolButton* b : {up_, down_}) {
        // NoFocus keeps the focus in the edit while the buttons are clicked.
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::ArrowCursor);
        // Auto-repeat keeps stepping while a button is held down.
        b->setAutoRepeat(true);
        b->setIconSize(QSize(7, 4));
    }
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    connect(up_, &QToolButton::clicked, this, [this] { UpClick(); });
    connect(down_, &QToolButton::clicked, this, [this] { DownClick(); });
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // "0" becomes the accepted value through the SaveOrigValue override.
    SetText("0");
    Layout();
}

void TGCustomSpinEdit::SetReadOnly(bool on) {
    // readOnly_ mirrors the line edit state for Step and the key filter, so only this setter makes
    // them refuse.
    readOnly_ = on;
    setReadOnly(on);
}

double TGCustomSpinEdit::ReadValueFromText(bool raiseIt) const {
    std::string text = Text();
    // Empty text counts as 0.
    if (text.empty()) text = "0";
    double value = 0;
    bool ok = false;
    if (valueType_ == vtFloat) {
        ok = TextToFloat(text, value, FormatSettings().DecimalSeparator);
    } else {
        int number = 0;
        // Hex text gets a "$" prefix for TextToInt; integer and hex kinds are both read as an int.
        ok = TextToInt(valueType_ == vtHex ? "$" + text : text, number);
        value = number;
    }
    if (ok) return value;
    if (raiseIt) {
        const char* kind = valueType_ == vtFloat ? "platné číslo"
                           : valueType_ == vtHex ? "platné šestnáctkové číslo"
                                                 : "platné celé číslo";
        throw NumberInputError("'" + text + "' " +
                               FromQString(QStringLiteral("není %1.").arg(QString::fromUtf8(kind))));
    }
    // Without raiseIt a bad text reads as MinValue, rounded for the integer kinds.
    return valueType_ == vtFloat ? minValue_ : std::nearbyint(minValue_);
}

double TGCustomSpinEdit::Value() const { return ReadValueFromText(false); }

bool TGCustomSpinEdit::IsOk() const {
    try {
        ReadValueFromText(true);
        return true;
    } catch (const NumberInputError&) { return false; }
}

double TGCustomSpinEdit::LimitToRange(bool raiseIt, double value) const {
    // Equal minimum and maximum mean no range at all.
    if (DisableRangeChecking || maxValue_ == minValue_) return value;
    double limited = value;
    if (value < minValue_) {
        limited = minValue_;
    } else if (value > maxValue_) {
        limited = maxValue_;
    }
    // Example with a range of 1 to 10: the value 12 is limited to 10, and with raiseIt the range
    // message is thrown.
    if (raiseIt && limited != value) throw NumberInputError(RangeErrorText(minValue_, maxValue_, decimalPlaces_));
    return limited;
}

void TGCustomSpinEdit::SetValueText(bool saveAsOrig, double value) {
    // The value is clamped silently before it is formatted.
    const double x = LimitToRange(false, value);
    std::string text;
    switch (valueType_) {
    case vtFloat:
        text = FixedText(x, decimalPlaces_);
        break;
    case vtHex: {
        char buffer[16];
        // Hex goes through int32 to uint32, so -1 prints as FFFFFFFF.
        std::snprintf(buffer, sizeof buffer, "%X",
                      static_cast<std::uint32_t>(static_cast<std::int32_t>(std::nearbyint(x))));
        text = buffer;
        break;
    }
    case vtInteger:
        text = std::to_string(static_cast<long long>(std::nearbyint(x)));
        break;
    }
    SetTextValue(text, saveAsOrig);
}

void TGCustomSpinEdit::SetValue(double value) { SetValueText(true, value); }

void TGCustomSpinEdit::SetValueType(TValueType type) {
    if (type == valueType_) return;
    const double value = Value();
    valueType_ = type;
    // The integer kinds need a whole, non-zero increment: 0.4 rounds to 0 and then becomes 1.
    if (type != vtFloat) {
        increment_ = std::nearbyint(increment_);
        if (increment_ == 0) increment_ = 1;
    }
    // The value read under the old type is written back in the new format and accepted.
    SetValue(value);
}

void TGCustomSpinEdit::SetDecimalPlaces(int places) {
    if (places < 0) places = 0;
    if (places == decimalPlaces_) return;
    const double value = Value();
    decimalPlaces_ = places;
    SetValue(value);
}

std::string TGCustomSpinEdit::GetDefaultFormat() const {
    // Example: 2 places give "0.00", none give "0".
    return decimalPlaces_ > 0 ? "0." + MakeStr('0', decimalPlaces_) : std::string("0");
}

void TGCustomSpinEdit::Step(double delta, const std::function<void(TGCustomSpinEdit&)>& after) {
    // A read-only spin edit beeps instead of stepping.
    if (readOnly_) {
        UiServices().Beep(0);
        return;
    }
    const std::string before = Text();
    // The stepped value is not saved as the accepted one, so Esc can still bring back the earlier
    // value.
    SetValueText(false, Value() + delta);
    // setModified and OnChange follow only a real change of text, ignoring letter case; a step at
    // a range limit changes nothing. The textChanged path stays quiet because SetTextValue sets
    // settingText_.
    if (UpperAscii(before) != UpperAscii(Text())) {
        setModified(true);
        if (OnChange) OnChange(*this);
    }
    // The button's own handler runs after every step, whether or not the text changed.
    if (after) after(*this);
}

void TGCustomSpinEdit::UpClick() { Step(increment_, OnTopClick); }

void TGCustomSpinEdit::DownClick() { Step(-increment_, OnBottomClick); }

bool TGCustomSpinEdit::GetValue(std::string& value, std::string& errorText) {
    value = Text();
    try {
        ReadValueFromText(true);
        return true;
    } catch (const NumberInputError& e) {
        // what() carries the message built in ReadValueFromText.
        errorText = e.what();
        return false;
    }
}

void TGCustomSpinEdit::SaveOrigValue() {
    TGCustomMaskEdit::SaveOrigValue();
    // The integer kinds store a rounded number, so ValueChanged compares like with like.
    origNumber_ = valueType_ == vtFloat ? Value() : std::nearbyint(Value());
}

void TGCustomSpinEdit::RestoreOrigValue() { SetValueText(true, origNumber_); }

bool TGCustomSpinEdit::ValueChanged(bool) {
    // Text that does not parse always counts as changed.
    if (!IsOk()) return true;
    const double value = valueType_ == vtFloat ? Value() : std::nearbyint(Value());
    return value != origNumber_;
}

bool TGCustomSpinEdit::TryLeave() {
    double value = 0;
    try {
        value = ReadValueFromText(true);
        // The range check throws as well; both throws end in the catch.
        LimitToRange(true, value);
    } catch (const std::exception& e) {
        selectAll();
        // The focus is taken back only when the control can hold it.
        if (isEnabled() && isVisible()) setFocus(Qt::OtherFocusReason);
        // An unreadable number and (our choice) one out of range are both told to the user.
        StopMsgDlg(e.what());
        return false;
    }
    if (!TGCustomMaskEdit::TryLeave()) {
        selectAll();
        return false;
    }
    // After a good leave the text is rewritten in the form SetValueText produces and saved as the
    // accepted value.
    SetValueText(true, Value());
    return true;
}

bool TGCustomSpinEdit::IsKeyAcceptable(char& key) {
    // With editorEnabled_ off, every typed character is refused.
    if (!editorEnabled_) return false;
    const char dec = FormatSettings().DecimalSeparator;
    const std::string text = Text();
    // In float mode either '.' or ',' types the decimal separator.
    if (valueType_ == vtFloat && (key == '.' || key == ',')) key = dec;
    if (valueType_ == vtFloat && key == dec) {
        const size_t existing = text.find(dec);
        if (existing != std::string::npos) {
            setCursorPosition(static_cast<int>(existing) + 1);
            key = 0;
        }
        // A first separator is accepted wherever it is typed, even with no decimal places; a
        // second one only moves the caret.
        return true;
    }
    const bool digit = key >= '0' && key <= '9';
    const bool hexDigit = valueType_ == vtHex && ((key >= 'A' && key <= 'F') || (key >= 'a' && key <= 'f'));
    // Signs are accepted anywhere. Whether the result parses is checked only on paste and when
    // leaving.
    if (!(digit || hexDigit || key == '+' || key == '-')) return false;
    if (valueType_ == vtFloat && digit) {
        const size_t point = text.find(dec);
        const int selStart = hasSelectedText() ? selectionStart() : cursorPosition();
        // Only a digit typed at the caret after the separator is checked; replacing a selection is
        // not limited.
        if (point != std::string::npos && !hasSelectedText() && selStart > static_cast<int>(point)) {
            const int decimals = static_cast<int>(text.size() - point - 1);
            if (decimals >= decimalPlaces_) {
                // Example with 2 places: in "3,14" with the caret after the comma, the last digit
                // is dropped to leave "3,1" and the key goes in at the caret. With the caret at
                // the end, the key is refused.
                if (selStart >= static_cast<int>(point) + 1 + decimalPlaces_) return false;
                // Typing inside the decimals overwrites: the last decimal makes room.
                SetTextValue(text.substr(0, text.size() - 1), false);
                setCursorPosition(selStart);
            }
        }
    }
    return true;
}

void TGCustomSpinEdit::keyPressEvent(QKeyEvent* e) {
    // The keypad modifier is masked out, so the arrow keys on the numeric keypad step as well.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (ArrowKeys && mods == Qt::NoModifier && (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down)) {
        if (e->key() == Qt::Key_Up)
            UpClick();
        else
            DownClick();
        e->accept();
        return;
    }
    // Ctrl+Enter is consumed and goes no further.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && (mods & Qt::ControlModifier)) {
        e->accept();
        return;
    }
    const bool editing = e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut) ||
                         e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete;
    // Paste, Cut, Backspace and Delete beep and are dropped when editing is off or the control is
    // read-only.
    if (editing && (!editorEnabled_ || readOnly_)) {
        UiServices().Beep(0);
        e->accept();
        return;
    }
    if (e->matches(QKeySequence::Paste)) {
        const std::string before = Text();
        paste();
        // A paste that leaves unreadable text is undone, and the restored text is not saved as the
        // accepted value.
        if (!IsOk()) {
            SetTextValue(before, false);
            selectAll();
            setFocus(Qt::OtherFocusReason);
        }
        e->accept();
        return;
    }
    const QString typed = e->text();
    if (typed.size() == 1 && typed[0].unicode() >= 0x20 && typed[0].unicode() != 0x7f &&
        !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        const char16_t c = typed[0].unicode();
        char key = c < 0x80 ? static_cast<char>(c) : 0;
        // readOnly_ makes a read-only edit beep for a typed key.
        if (readOnly_ || key == 0 || !IsKeyAcceptable(key)) {
            UiServices().Beep(0);
        } else if (key != 0) {
            insert(QString(QChar(key)));
        }
        e->accept();
        return;
    }
    TGCustomMaskEdit::keyPressEvent(e);
}

void TGCustomSpinEdit::Layout() {
    const int frame = 2;
    // h is the inner height. The up button gets h/2 rounded down and the down button the rest: for
    // h 17, that is 8 and 9 pixels.
    const int h = std::max(0, height() - 2 * frame);
    const int x = width() - kButtonWidth - frame;
    up_->setGeometry(x, frame, kButtonWidth, h / 2);
    down_->setGeometry(x, frame + h / 2, kButtonWidth, h - h / 2);
    // The right margin keeps the text from running under the buttons.
    setTextMargins(0, 0, kButtonWidth + 2, 0);
}

void TGCustomSpinEdit::resizeEvent(QResizeEvent* e) {
    TGCustomMaskEdit::resizeEvent(e);
    Layout();
}

void TGCustomSpinEdit::changeEvent(QEvent* e) {
    TGCustomMaskEdit::changeEvent(e);
    if (e->type() == QEvent::EnabledChange) {
        // The buttons are switched with the edit's enabled state.
        up_->setEnabled(isEnabled());
        down_->setEnabled(isEnabled());
    }
}

}  // namespace sg
