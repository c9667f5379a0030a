/*
 * A memo for the record editors that acts on Tab, Backtab and Enter in event(), ahead of the
 * memo's own key handling, and puts the caret at the start on gaining the focus. Either key moves
 * the focus to the next or previous control and then reports through OnTabExit.
 */
#include "gui/fields/TGDBMemo.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTextCursor>

namespace sg {

TGDBMemo::TGDBMemo(QWidget* parent) : TGMemo(parent) { EnterIsTab = true; }

bool TGDBMemo::event(QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        // The keypad flag is dropped so that keypad Enter counts the same as the main Enter key.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        const bool tab = (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
                         !(mods & (Qt::ControlModifier | Qt::AltModifier));
        const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && EnterIsTab &&
                           (mods == Qt::NoModifier || mods == Qt::ShiftModifier);
        if (tab || enter) {
            const bool backward = key->key() == Qt::Key_Backtab || (mods & Qt::ShiftModifier);
            focusNextPrevChild(!backward);
            // OnTabExit fires only when the focus really left, not when no other control could
            // take it.
            if (!hasFocus() && OnTabExit) OnTabExit(*this, mods);
            // The event is consumed here, so TGMemo never sees these keys: no tab or newline is
            // typed.
            return true;
        }
    }
    return TGMemo::event(e);
}

void TGDBMemo::focusInEvent(QFocusEvent* e) {
    // Setting a cursor moved to the start also clears any selection.
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::Start);
    setTextCursor(cursor);
    TGMemo::focusInEvent(e);
}

}  // namespace sg
