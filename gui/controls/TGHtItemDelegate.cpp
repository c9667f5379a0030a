/*
 * Paints each view item itself while DrawTags is on. Qt's option state becomes the owner-draw
 * flags, the cell is filled with the palette's base or highlight colour, and the display text goes
 * to ItemHtDraw on a text canvas over the painter. sizeHint keeps Qt's height and takes the width
 * from ItemWidth when that is set.
 */
#include "gui/controls/TGHtItemDelegate.h"

#include "base/drawing/TaggedText.h"
#include "gui/QtText.h"
#include "gui/TQtTextCanvas.h"
#include "gui/UiBasics.h"

#include <QPainter>

namespace sg {

void TGHtItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!DrawTags) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    TOwnerDrawState state = 0;
    if (option.state & QStyle::State_Selected) state |= odSelected;
    if (option.state & QStyle::State_HasFocus) state |= odFocused;
    if (!(option.state & QStyle::State_Enabled)) state |= odDisabled;
    // With HideSel a selected item keeps the base and text colours, while odSelected still goes
    // into the state passed on.
    const bool selected = (state & odSelected) && !HideSel;
    const QPalette::ColorGroup group = (option.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    const QColor back = option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
    const QColor fore = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    painter->save();
    painter->fillRect(option.rect, back);
    TQtTextCanvas canvas(painter, option.font, FromQColor(fore), FromQColor(back));
    const QRect r = option.rect.adjusted(2, 0, 0, 0);
    const std::string text = FromQString(index.data(Qt::DisplayRole).toString());
    // Centres one text line: a 20-pixel row with a 14-pixel line height starts 3 pixels below the
    // top.
    const int top = r.top() + (r.height() - canvas.TextHeight("W")) / 2;
    // TRect's right and bottom are one past QRect's inclusive edges.
    ItemHtDraw(canvas, TRect{r.left(), top, r.right() + 1, r.bottom() + 1}, state, text, HideSel, false);
    painter->restore();
}

QSize TGHtItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (ItemWidth) size.setWidth(ItemWidth());
    return size;
}

}  // namespace sg
