#pragma once

#include <QStyledItemDelegate>

#include <functional>

namespace sg {

// Draws the items of a list or a combo box's drop-down with the tagged-text routines: bold,
// italic, underline and colour tags take effect, other text is shown as it is. HideSel draws a
// selected item in the window colours so that its colour tags stay visible. ExtraWidth, when set,
// gives the width an item asks for (a list's horizontal extent).
class TGHtItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Off: Qt draws the items as they are.
    bool DrawTags = true;
    bool HideSel = false;
    std::function<int()> ItemWidth;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace sg
