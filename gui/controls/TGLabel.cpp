/*
 * Keeps the caption as given and shows it in two forms. text() gets the tag-free form without CR,
 * and paintEvent draws a tagged caption with ItemHtDraw and any other caption with
 * QPainter::drawText. For a tagged caption the size hints come from measuring it with ItemHtRect
 * on a canvas without a painter, plus the contents margins and twice margin() in each direction.
 */
#include "gui/controls/TGLabel.h"

#include "base/drawing/TaggedText.h"
#include "gui/QtText.h"
#include "gui/TQtTextCanvas.h"
#include "gui/UiBasics.h"

#include <QPainter>

namespace sg {

// Plain format keeps QLabel from reading a caption as rich text.
TGLabel::TGLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

void TGLabel::SetCaption(const std::string& caption) {
    caption_ = caption;
    // The plain form also serves accessibility and tests that read text().
    setText(ToQString(ContHtmlSyntax(caption) ? PlainLines(caption) : caption).remove(QLatin1Char('\r')));
    updateGeometry();
    update();
}

std::string TGLabel::PlainLines(const std::string& tagged) {
    std::string plain;
    size_t start = 0;
    // Each CR LF-separated piece is stripped on its own and the breaks are put back, so "a\r\nb"
    // gives ItemHtPlain("a") + "\r\n" + ItemHtPlain("b"). A trailing CR LF leaves an empty last
    // piece.
    while (true) {
        const size_t end = tagged.find("\r\n", start);
        plain += ItemHtPlain(
            std::string_view(tagged).substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        plain += "\r\n";
        start = end + 2;
    }
    return plain;
}

QSize TGLabel::sizeHint() const {
    if (!ContHtmlSyntax(caption_)) return QLabel::sizeHint();
    const QMargins m = contentsMargins();
    return CaptionSize() + QSize(m.left() + m.right() + 2 * margin(), m.top() + m.bottom() + 2 * margin());
}

QSize TGLabel::minimumSizeHint() const {
    // Without word wrap a tagged caption cannot shrink below its measured size, so the minimum is
    // the full hint.
    return ContHtmlSyntax(caption_) && !wordWrap() ? sizeHint() : QLabel::minimumSizeHint();
}

QSize TGLabel::CaptionSize() const {
    // An untagged caption falls back to sizeHint, which in that case is QLabel's own.
    if (!ContHtmlSyntax(caption_)) return sizeHint();
    TQtTextCanvas canvas(nullptr, font(), clWindowText, clNone);
    // Measured from a zero rectangle without word wrap; the width and height of the result are the
    // caption's size.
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
    // The right and bottom of TRect are one past QRect's inclusive edges.
    ItemHtDraw(canvas, TRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1}, 0, caption_, false, wordWrap());
}

}  // namespace sg
