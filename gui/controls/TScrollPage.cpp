#include "gui/controls/TScrollPage.h"

namespace sg {

TScrollPage::TScrollPage(QWidget* page, QWidget* parent) : QScrollArea(parent) {
    setObjectName(page->objectName().isEmpty() ? QString() : page->objectName() + QStringLiteral("Scroll"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // Not a stop of the Tab order itself: its controls are, and it scrolls to the one that has the
    // focus.
    setFocusPolicy(Qt::NoFocus);
    setWidget(page);
    page->setAutoFillBackground(false);  // the tab's own background shows through
}

QSize TScrollPage::sizeHint() const {
    // QScrollArea bounds its hint to a few dozen lines of text; the page knows what it needs.
    return widget() ? widget()->sizeHint() : QScrollArea::sizeHint();
}

}  // namespace sg
