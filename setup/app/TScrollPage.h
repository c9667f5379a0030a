#pragma once

#include <QScrollArea>

namespace sg {

// A tab page of the settings window that scrolls where the window is smaller than the page
// needs (the window may be made as small as 660 x 411): its controls keep the size they need and
// are never cut. Its size hint is the page's own, so that the window opens large enough to show
// the whole page without scrolling.
class TScrollPage : public QScrollArea {
    Q_OBJECT
public:
    TScrollPage(QWidget* page, QWidget* parent);

    QSize sizeHint() const override;
};

}  // namespace sg
