#pragma once

#include "base/drawing/ITextCanvas.h"

#include <QColor>
#include <QFont>

class QPainter;

namespace sg {

// The tagged-text routines' surface on a Qt painter: text in the painter's font with the style
// and colour the tags ask for, and fills with the brush colour. Without a painter it only
// measures (layout of labels and message windows before anything is painted).
class TQtTextCanvas : public ITextCanvas {
public:
    TQtTextCanvas(QPainter* painter, const QFont& font, TColor fontColor, TColor brushColor);

    int TextWidth(std::string_view text) override;
    int TextHeight(std::string_view text) override;
    void TextOut(int x, int y, std::string_view text) override;
    void FillRect(const TRect& rect) override;

    TFontStyles FontStyle() const override;
    void SetFontStyle(TFontStyles style) override;
    TColor FontColor() const override { return fontColor_; }
    void SetFontColor(TColor color) override { fontColor_ = color; }
    TColor BrushColor() const override { return brushColor_; }
    void SetBrushColor(TColor color) override { brushColor_ = color; }

    const QFont& Font() const { return font_; }

private:
    QPainter* painter_;
    QFont font_;
    TColor fontColor_;
    TColor brushColor_;
};

}  // namespace sg
