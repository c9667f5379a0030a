/*
 * A plain-text memo that holds Windows-1250 text with CRLF line ends. Its background color follows
 * the required state and the focus. Enter can act as Tab, or can be left to the dialog. Typed keys
 * and pasted or dropped text that do not fit Windows-1250 are refused whole, never stored as "?".
 */
#include "gui/fields/TGMemo.h"

#include "gui/QtText.h"
#include "gui/UiBasics.h"
#include "gui/controls/TAnsiValidator.h"

#include <QKeyEvent>
#include <QMimeData>

namespace sg {

TGMemo::TGMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    // The color is recomputed on every text change, so an empty required memo shows as soon as it
    // is cleared.
    connect(this, &QPlainTextEdit::textChanged, this, [this] { ApplyColor(); });
}

std::string TGMemo::Text() const {
    QString text = toPlainText();
    // Qt's paragraph and line separators become "\n" first; each "\n" then becomes "\r\n", so
    // "a\nb" reads as "a\r\nb".
    text.replace(QChar(0x2029), QLatin1Char('\n')).replace(QChar(0x2028), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return FromQString(text);
}

// Removing '\r' keeps "a\r\nb" from leaving a stray CR, so SetText and Text round-trip.
void TGMemo::SetText(const std::string& text) { setPlainText(ToQString(text).remove(QLatin1Char('\r'))); }

void TGMemo::SetRequired(bool required) {
    required_ = required;
    ApplyColor();
}

void TGMemo::ApplyColor() {
    TColor color = clWindow;
    // The required color wins over the focused color while the memo is empty.
    if (required_ && toPlainText().isEmpty()) {
        color = RequiredColor;
    } else if (hasFocus()) {
        color = FocusedColor;
    }
    QPalette p = palette();
    p.setColor(QPalette::Base, ToQColor(color));
    setPalette(p);
}

void TGMemo::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (enter && EnterIsTab && (mods == Qt::NoModifier || mods == Qt::ShiftModifier)) {
        // Shift+Enter moves back and plain Enter moves forward.
        focusNextPrevChild(mods != Qt::ShiftModifier);
        return;
    }
    // With WantReturns off, Ctrl+Enter still types a newline.
    if (enter && !WantReturns && !(mods & Qt::ControlModifier)) {
        event->ignore();  // the dialog's default button takes it
        return;
    }
    if (!event->text().isEmpty() && !FitsAnsi(event->text())) return;  // refused, not turned into "?"
    QPlainTextEdit::keyPressEvent(event);
}

void TGMemo::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    ApplyColor();
}

void TGMemo::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    ApplyColor();
}

// A paste or drop whose text does not fit is refused as a whole.
bool TGMemo::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasText() && FitsAnsi(source->text());
}

void TGMemo::insertFromMimeData(const QMimeData* source) {
    if (source->hasText() && FitsAnsi(source->text())) QPlainTextEdit::insertFromMimeData(source);
}

}  // namespace sg
