/*
 * A list widget that tracks the widest item text as its horizontal extent and follows the model's
 * row signals. Inserts widen it when SizeAfterInsert is on. Removals measure the departing rows in
 * AboutToRemove, and Removed re-measures every row only when the widest was among them. The
 * delegate reads extent_ as every item's width. The background follows focus and the required
 * state through ApplyColor, with color_ remembering what is shown. Tab, Backtab and Enter set
 * doTabExit_, so the next real focus-out calls OnTabExit with the modifiers of the last key.
 */
#include "gui/fields/TGCustomListbox.h"

#include "gui/QtText.h"
#include "gui/UiBasics.h"
#include "gui/controls/TGHtItemDelegate.h"
#include "gui/controls/TGLeaveGuard.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QSignalBlocker>

#include <algorithm>

namespace sg {

// Example: a text 90 pixels wide gives 100. Negative sums clamp to 0 and anything over 65535 to
// 65535.
int ListboxItemExtent(int tabbedTextWidth) { return std::clamp(tabbedTextWidth + 10, 0, 0xFFFF); }

TGCustomListbox::TGCustomListbox(QWidget* parent) : QListWidget(parent), delegate_(new TGHtItemDelegate(this)) {
    InstallLeaveGuard();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Every item asks for the widest item's width: the list scrolls sideways that far.
    delegate_->ItemWidth = [this] { return extent_; };
    setItemDelegate(delegate_);
    connect(model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { Inserted(first, last); });
    connect(model(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { AboutToRemove(first, last); });
    connect(model(), &QAbstractItemModel::rowsRemoved, this, [this] { Removed(); });
    // A change of current row can add or remove the required look, but only while the list is
    // unfocused; with the focus, the focused colour stays.
    connect(this, &QListWidget::currentRowChanged, this, [this] {
        if (required_ && !hasFocus()) ApplyColor(ShowsRequired() ? requiredColor_ : normalColor_);
    });
    // This puts the starting colour into the palette and into color_.
    ApplyColor(clWindow);
}

void TGCustomListbox::AddItem(const std::string& text) { addItem(ToQString(text)); }

// takeItem returns null for an index out of range, and deleting null does nothing.
void TGCustomListbox::DeleteItem(int index) { delete takeItem(index); }

std::string TGCustomListbox::Item(int index) const {
    const QListWidgetItem* it = item(index);
    return it ? FromQString(it->text()) : std::string();
}

int TGCustomListbox::TabbedTextWidth(const std::string& text) const {
    const QFontMetrics metrics(font());
    // The tab stop is 32 dialog units in this font and at least 1 pixel, so the division below
    // never divides by zero.
    const int tab = std::max(1, DialogUnitsToPixelsX(32, &font()));
    int x = 0;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\t', start);
        // When no tab remains, end is npos and end - start wraps, so substr takes the rest of the
        // text.
        x += metrics.horizontalAdvance(ToQString(text.substr(start, end - start)));
        if (end == std::string::npos) return x;
        // Rounds up to the next stop, always strictly forward: with a tab of 48, x 30 becomes 48
        // and x 48 becomes 96.
        x = (x / tab + 1) * tab;
        start = end + 1;
    }
}

void TGCustomListbox::Inserted(int first, int last) {
    if (required_ && !hasFocus()) ApplyColor(ShowsRequired() ? requiredColor_ : normalColor_);
    // With SizeAfterInsert off, extent_ is left alone, so wider new items get no extra scroll
    // width.
    if (!SizeAfterInsert) return;
    for (int row = first; row <= last; ++row)
        extent_ = std::max(extent_, ListboxItemExtent(TabbedTextWidth(Item(row))));
    doItemsLayout();
}

void TGCustomListbox::AboutToRemove(int first, int last) {
    // Only the widths of the latest removal are kept; Removed uses them up.
    removedWidths_.clear();
    // The texts are measured before they are gone.
    for (int row = first; row <= last; ++row) removedWidths_.push_back(ListboxItemExtent(TabbedTextWidth(Item(row))));
}

void TGCustomListbox::Removed() {
    if (required_ && !hasFocus()) ApplyColor(ShowsRequired() ? requiredColor_ : normalColor_);
    if (!SizeAfterDel) return;
    // A removed width equal to extent_ means the widest item, or one tied with it, is gone.
    // Otherwise the widest remains and the extent stands.
    const bool widestGone = std::find(removedWidths_.begin(), removedWidths_.end(), extent_) != removedWidths_.end();
    removedWidths_.clear();
    if (!widestGone) return;
    // Measured again from what remains; an emptied list scrolls no more.
    extent_ = 0;
    for (int row = 0; row < count(); ++row) extent_ = std::max(extent_, ListboxItemExtent(TabbedTextWidth(Item(row))));
    doItemsLayout();
}

bool TGCustomListbox::event(QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        // shift_ keeps the modifiers of every key press so that focusOutEvent can pass them to
        // OnTabExit.
        shift_ = key->modifiers();
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Tab and Backtab still go on to QListWidget to move the focus; the flag only marks the
        // next focus-out as a tab exit.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) doTabExit_ = true;
        if (enter && EnterIsTab) {
            doTabExit_ = true;
            // The call is told whether Shift was held, and Enter is consumed, so the list never
            // sees it.
            TryLeaveFocus((key->modifiers() & Qt::ShiftModifier) != 0);
            return true;
        }
    }
    return QListWidget::event(e);
}

// The required look shows only when there are items and none is current; an empty list is not
// marked.
bool TGCustomListbox::ShowsRequired() const { return required_ && currentRow() < 0 && count() > 0; }

void TGCustomListbox::focusInEvent(QFocusEvent* e) {
    // normalColor_ remembers the colour shown before the focus, unless that was the required
    // colour, so that leaving goes back to it.
    if (color_ != requiredColor_) normalColor_ = color_;
    if (color_ != focusedColor_) ApplyColor(focusedColor_);
    const int before = currentRow();
    QListWidget::focusInEvent(e);
    // Qt makes the first item current on a keyboard focus; a choice is the user's to make.
    if (before < 0 && currentRow() >= 0) {
        // The blocker keeps currentRowChanged from firing for this reset.
        const QSignalBlocker block(this);
        setCurrentRow(-1);
    }
}

void TGCustomListbox::focusOutEvent(QFocusEvent* e) {
    QListWidget::focusOutEvent(e);
    ApplyColor(ShowsRequired() ? requiredColor_ : normalColor_);
    // Window activation and pop-ups take the focus without the user leaving the list. The colour
    // is restored, but the tab flag is kept for the real exit.
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) return;
    const bool tabExit = doTabExit_;
    // The flag is cleared before the callback, so a later focus-out by mouse does not count as a
    // tab exit.
    doTabExit_ = false;
    if (tabExit && OnTabExit) OnTabExit(*this, shift_);
}

void TGCustomListbox::SetFocusedColor(TColor color) {
    focusedColor_ = color;
    // While the list is unfocused, the new colour appears at the next focus-in.
    if (hasFocus()) ApplyColor(color);
}

void TGCustomListbox::SetRequired(bool required) {
    required_ = required;
    // The same test as on leaving: a list with a chosen item is not shown as missing one.
    if (!hasFocus()) ApplyColor(ShowsRequired() ? requiredColor_ : normalColor_);
}

void TGCustomListbox::SetHtmlTextDraw(bool on) {
    htmlTextDraw_ = on;
    delegate_->DrawTags = on;
    // The viewport is repainted so the delegate's new setting shows at once.
    viewport()->update();
}

bool TGCustomListbox::HideSel() const { return delegate_->HideSel; }

void TGCustomListbox::SetHideSel(bool on) {
    delegate_->HideSel = on;
    viewport()->update();
}

void TGCustomListbox::ApplyColor(TColor color) {
    // color_ records what is shown; focusInEvent compares against it.
    color_ = color;
    QPalette p = palette();
    const QColor c = ToQColor(color);
    // Only the Active and Inactive base colours are set; the Disabled base stays as the palette
    // has it.
    p.setColor(QPalette::Active, QPalette::Base, c);
    p.setColor(QPalette::Inactive, QPalette::Base, c);
    setPalette(p);
}

}  // namespace sg
