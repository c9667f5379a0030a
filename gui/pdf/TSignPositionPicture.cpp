/*
 * Draws a fixed 70 x 93 preview of where a signature goes, and turns left-button presses and drags
 * into a free position in percent. SetPosition stores the type and coordinates and repaints. Pick
 * clamps the mouse point, stores it as type 4, and then reports it through OnPick when one is set.
 */
#include "gui/pdf/TSignPositionPicture.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace sg {

TSignPositionPicture::TSignPositionPicture(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("imgPage"));
    setFixedSize(70, 93);
    setCursor(Qt::CrossCursor);
}

void TSignPositionPicture::SetPosition(int type, int x, int y) {
    type_ = type;
    x_ = x;
    y_ = y;
    update();
}

void TSignPositionPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(255, 255, 0));
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (type_ == 4) {
        // Example: x 50 over width 70 gives (70 - 5) * 50 / 100 = 32.5, which nearbyint rounds to
        // 32 in the default rounding mode.
        const int left = static_cast<int>(std::nearbyint((width() - 5) * x_ / 100.0));
        const int top = static_cast<int>(std::nearbyint((height() - 5) * y_ / 100.0));
        p.setPen(Qt::red);
        p.setBrush(Qt::blue);
        p.drawRect(QRect(left, top, 10, 10).adjusted(0, 0, -1, -1));
        return;
    }
    QFont font = p.font();
    font.setBold(true);
    font.setPointSize(7);
    p.setFont(font);
    p.setPen(Qt::blue);
    const QSize text = p.fontMetrics().size(Qt::TextSingleLine, QStringLiteral("A"));
    // Types 0 and 1 put the letter on the right, and types 1 and 3 at the bottom. Type 2, and any
    // other value but 4, puts it top left.
    const bool right = type_ == 0 || type_ == 1;
    const bool bottom = type_ == 1 || type_ == 3;
    const int left = right ? width() - 5 - text.width() : 5;
    const int top = bottom ? height() - 5 - text.height() : 5;
    p.drawText(QRect(QPoint(left, top), text), Qt::AlignCenter, QStringLiteral("A"));
}

void TSignPositionPicture::Pick(QPoint point) {
    // Example: a press at x 35 on the 70-pixel width gives 50. Drags past the edges clamp to 0 or
    // 100.
    const int x = std::clamp(static_cast<int>(std::lround(100.0 * point.x() / width())), 0, 100);
    const int y = std::clamp(static_cast<int>(std::lround(100.0 * point.y() / height())), 0, 100);
    SetPosition(4, x, y);
    if (OnPick) OnPick(x, y);
}

void TSignPositionPicture::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) Pick(event->position().toPoint());
    QWidget::mousePressEvent(event);
}

void TSignPositionPicture::mouseMoveEvent(QMouseEvent* event) {
    // A move picks only while the left button is held, so a drag keeps updating the position.
    if (event->buttons() & Qt::LeftButton) Pick(event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

}  // namespace sg
