/*
 * A raised frame that fills its background from the palette's Window colour and paints its caption
 * centred over it. SetCaption schedules a repaint, and SetColor replaces that palette colour.
 */
#include "gui/controls/TGPanel.h"

#include "gui/QtText.h"
#include "gui/UiBasics.h"

#include <QPainter>

namespace sg {

TGPanel::TGPanel(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAutoFillBackground(true);
}

void TGPanel::SetCaption(const std::string& caption) {
    caption_ = caption;
    update();
}

void TGPanel::SetColor(TColor color) {
    QPalette p = palette();
    p.setColor(QPalette::Window, ToQColor(color));
    setPalette(p);
}

void TGPanel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    // An empty caption leaves only the frame, so no painter is opened.
    if (caption_.empty()) return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    // Drawn as text, never as an accelerator or markup.
    painter.drawText(contentsRect(), Qt::AlignCenter | Qt::TextSingleLine, ToQString(caption_));
}

}  // namespace sg
