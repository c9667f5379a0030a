/*
 * A label whose caption may carry tags: a plain caption is drawn as QLabel text, a tagged one is
 * measured and painted by the tagged-text routines on a TQtTextCanvas, while text() always holds
 * the plain form.
 */
#include "gui/TGLabel.h"

#include "base/TaggedText.h"
#include "gui/QtText.h"
#include "gui/TQtTextCanvas.h"
#include "gui/UiBasics.h"

#include <QPainter>

namespace sg {

// Plain format, so QLabel never reads the caption as rich text.
TGLabel::TGLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

void TGLabel::SetCaption(const std::string& caption) {
    caption_ = caption;
    // The plain form also serves accessibility and tests that read text().
    setText(ContHtmlSyntax(caption) ? ToQString(ItemHtPlain(caption)) : ToQString(caption).remove(QLatin1Char('\r')));
    update();
}

QSize TGLabel::CaptionSize() const {
    if (!ContHtmlSyntax(caption_)) return sizeHint();
    // A canvas without a painter only measures.
    TQtTextCanvas canvas(nullptr, font(), clWindowText, clNone);
    const TRect rect = ItemHtRect(canvas, TRect{0, 0, 0, 0}, 0, caption_, false, false);
    return QSize(rect.Width(), rect.Height());
}

void TGLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect r = contentsRect();
    if (!ContHtmlSyntax(caption_)) {
        // Drawn with the flags the message layout measures with, so that a measured text fits.
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
        int flags = static_cast<int>(alignment()) | Qt::TextExpandTabs;
        if (wordWrap()) flags |= Qt::TextWordWrap;
        painter.drawText(r, flags, text());
        return;
    }
    TQtTextCanvas canvas(&painter, font(), FromQColor(palette().color(foregroundRole())), clNone);
    // TRect's right and bottom lie outside the area, QRect's inside: a 100-pixel width at left 0
    // has right() 99 and Right 100.
    ItemHtDraw(canvas, TRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1}, 0, caption_, false, wordWrap());
}

}  // namespace sg
