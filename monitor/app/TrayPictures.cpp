/*
 * Draws the tray pictures with QPainter and bundles them into one icon. Draw paints one picture on
 * a 32-unit grid scaled to the requested size; TrayPicture clamps the picture number and adds one
 * pixmap per size.
 */
#include "monitor/app/TrayPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace sg {

namespace {

QPixmap Draw(int image, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The shapes are laid out on a 32-by-32 grid, so at size 16 the scale is 0.5 and the body from
    // 3 to 29 spans 1.5 to 14.5 pixels.
    p.scale(size / 32.0, size / 32.0);
    const QColor outline(40, 40, 48);
    p.setPen(QPen(outline, 1.5));
    // The sheet in the feeder, the printer's body and its output tray.
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 3, 14, 10));
    p.setBrush(QColor(120, 130, 150));
    p.drawRoundedRect(QRectF(3, 11, 26, 12), 2.5, 2.5);
    p.setBrush(QColor(200, 205, 215));
    p.drawRect(QRectF(7, 20, 18, 4));
    if (image == 1) {  // a printed sheet on its way out
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 22, 14, 8));
        p.setPen(QPen(outline, 1));
        for (double y : {24.5, 26.5}) p.drawLine(QPointF(11, y), QPointF(21, y));
        p.setPen(QPen(outline, 1.5));
    }
    const QColor light = image == 1 ? QColor(245, 160, 20) : image == 2 ? QColor(210, 40, 40) : QColor(40, 180, 70);
    p.setBrush(light);
    p.drawEllipse(QPointF(24.5, 15), 2.2, 2.2);
    if (image == 2) {  // the pause mark
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(210, 40, 40));
        // The pause disc is drawn after the light, so it covers that corner.
        p.drawEllipse(QPointF(23, 24), 8, 8);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(19.5, 19.5, 2.5, 9));
        p.drawRect(QRectF(24, 19.5, 2.5, 9));
    }
    return pixmap;
}

}  // namespace

QIcon TrayPicture(int image) {
    if (image < 0 || image > 2) image = 0;
    QIcon icon;
    // With several sizes, QIcon can pick the nearest one instead of scaling a single pixmap.
    for (int size : {16, 22, 32, 48, 64}) icon.addPixmap(Draw(image, size));
    return icon;
}

}  // namespace sg
