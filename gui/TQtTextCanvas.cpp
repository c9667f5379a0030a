/*
 * The ITextCanvas of the tagged-text routines on Qt: measures with QFontMetrics of its own copy of
 * the font, draws and fills only when it has a painter, and takes style changes into that copy, so
 * later measuring and drawing use them.
 */
#include "gui/TQtTextCanvas.h"

#include "gui/QtText.h"
#include "gui/UiBasics.h"

#include <QFontMetrics>
#include <QPainter>

#include <string>

namespace sg {

TQtTextCanvas::TQtTextCanvas(QPainter* painter, const QFont& font, TColor fontColor, TColor brushColor)
    : painter_(painter), font_(font), fontColor_(fontColor), brushColor_(brushColor) {}

int TQtTextCanvas::TextWidth(std::string_view text) {
    return QFontMetrics(font_).horizontalAdvance(ToQString(std::string(text)));
}

// The font's line height, whatever the text.
int TQtTextCanvas::TextHeight(std::string_view) { return QFontMetrics(font_).height(); }

void TQtTextCanvas::TextOut(int x, int y, std::string_view text) {
    if (!painter_) return;
    // Saved and restored so the caller's painter keeps its font and pen.
    painter_->save();
    painter_->setFont(font_);
    painter_->setPen(ToQColor(fontColor_));
    // y is the top of the text; Qt draws at the baseline, one ascent lower.
    painter_->drawText(x, y + QFontMetrics(font_).ascent(), ToQString(std::string(text)));
    painter_->restore();
}

void TQtTextCanvas::FillRect(const TRect& rect) {
    if (!painter_) return;
    const QColor color = ToQColor(brushColor_);
    // A brush colour with no valid QColor leaves the area unfilled.
    if (!color.isValid()) return;
    // Right and Bottom lie outside the area, so their differences are the width and height.
    painter_->fillRect(QRect(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top), color);
}

TFontStyles TQtTextCanvas::FontStyle() const {
    TFontStyles style;
    style.Bold = font_.bold();
    style.Italic = font_.italic();
    style.Underline = font_.underline();
    style.StrikeOut = font_.strikeOut();
    return style;
}

void TQtTextCanvas::SetFontStyle(TFontStyles style) {
    font_.setBold(style.Bold);
    font_.setItalic(style.Italic);
    font_.setUnderline(style.Underline);
    font_.setStrikeOut(style.StrikeOut);
}

}  // namespace sg
