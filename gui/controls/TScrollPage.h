#pragma once

#include <QScrollArea>

namespace sg {

// A page of controls (a tab page, the fields of a dialog) that scrolls where its window is smaller
// than the page needs, as on a small screen: its controls keep the size they need and are never
// cut. Its size hint is the page's own, so that the window opens large enough to show the whole
// page without scrolling where the screen has room.
class TScrollPage : public QScrollArea {
    Q_OBJECT
public:
    TScrollPage(QWidget* page, QWidget* parent);

    QSize sizeHint() const override;
};

}  // namespace sg
