/*
 * Draws the label's text() itself in one of two ways. A disabled label is drawn as an engraved
 * light-and-dark pair. Otherwise an optional shadow copy is drawn at ShadowOffset and then the
 * text, underlined blue while the mouse hovers over a link style. The hover state follows enter,
 * leave and disable events, and a left-button release inside the label runs OnClick and then opens
 * ClickTarget through UiServices.
 */
#include "gui/controls/TGLinkLabel.h"

#include "gui/IUiServices.h"
#include "gui/QtText.h"
#include "gui/UiBasics.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

namespace sg {

TGLinkLabel::TGLinkLabel(QWidget* parent) : TGLabel(parent) {}

void TGLinkLabel::SetShadowLayout(TmxShadowLayout layout) {
    shadowLayout_ = layout;
    update();
}

void TGLinkLabel::SetShadowSize(int size) {
    if (size < 0) return;
    // For example, 8 is stored as 5 and 3 as 3.
    shadowSize_ = std::min(size, 5);
    updateGeometry();
    update();
}

QPoint TGLinkLabel::ShadowOffset(TmxShadowLayout layout, int size) {
    switch (layout) {
    case slTopLeft:
        return QPoint(-size, -size);
    case slTopRight:
        return QPoint(size, -size);
    case slBottomLeft:
        return QPoint(-size, size);
    case slBottomRight:
        // Bottom right, and any value outside the enum, gets the positive offset: size 2 gives (2,
        // 2).
        break;
    }
    return QPoint(size, size);
}

std::string TGLinkLabel::ClickTarget() const {
    if (Link.empty()) return {};
    switch (LabelStyle) {
    case lsInternetLink:
        return Link;
    case lsMailTo:
        // The scheme is put in front: "name@host" opens as "mailto:name@host".
        return "mailto:" + Link;
    case lsStandard:
        break;
    }
    return {};
}

void TGLinkLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QFont font = this->font();
    QColor colour = palette().color(QPalette::WindowText);
    if (hovering_ && LabelStyle != lsStandard) {
        font.setUnderline(true);
        colour = ToQColor(clBlue);
    }
    painter.setFont(font);
    const QRect r = contentsRect();
    // text() is the tag-free caption, so a tagged caption is drawn here without its formatting,
    // and without the tab expansion of TGLabel's plain path.
    const int flags = static_cast<int>(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
    if (!isEnabled()) {
        painter.setPen(palette().color(QPalette::Light));
        // A light copy one pixel down and right, with the dark text on top, gives the engraved
        // look; no shadow or hover colour applies.
        painter.drawText(r.translated(1, 1), flags, text());
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawText(r, flags, text());
        return;
    }
    if (shadowSize_ > 0) {
        painter.setPen(ToQColor(ShadowColor, &palette()));
        painter.drawText(r.translated(ShadowOffset(shadowLayout_, shadowSize_)), flags, text());
    }
    painter.setPen(colour);
    painter.drawText(r, flags, text());
}

void TGLinkLabel::enterEvent(QEnterEvent* event) {
    TGLabel::enterEvent(event);
    // A disabled label starts no hover, and the flag keeps a repeated enter from setting the
    // cursor again.
    if (hovering_ || !isEnabled()) return;
    hovering_ = true;
    if (LabelStyle != lsStandard) setCursor(Qt::PointingHandCursor);
    update();
}

void TGLinkLabel::leaveEvent(QEvent* event) {
    TGLabel::leaveEvent(event);
    // Ends the hover also when the label was disabled meanwhile, so the hand cursor never sticks.
    if (!hovering_) return;
    hovering_ = false;
    unsetCursor();
    update();
}

void TGLinkLabel::changeEvent(QEvent* event) {
    TGLabel::changeEvent(event);
    // Disabling under the mouse drops the hover at once, so a later leave finds nothing to undo.
    if (event->type() == QEvent::EnabledChange && !isEnabled() && hovering_) {
        hovering_ = false;
        unsetCursor();
    }
}

void TGLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    TGLabel::mouseReleaseEvent(event);
    // A release outside the label, after the press was dragged away, is no click.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    // OnClick runs even for lsStandard or an empty Link, and before any address is opened.
    if (OnClick) OnClick();
    const std::string target = ClickTarget();
    if (!target.empty()) UiServices().OpenUrl(target);
}

}  // namespace sg
