#pragma once

#include "base/drawing/Color.h"
#include "base/drawing/TFontStyles.h"
#include "base/drawing/TRect.h"

#include <string_view>

namespace sg {

// The little a text-drawing routine needs from a surface: measuring and drawing Windows-1250
// text in the current font, the font's style and colour, and filling with the brush. A widget
// canvas, a printer canvas or a test fake implements it.
class ITextCanvas {
public:
    virtual ~ITextCanvas() = default;

    virtual int TextWidth(std::string_view text) = 0;
    virtual int TextHeight(std::string_view text) = 0;
    // Draws text with its top-left corner at (x, y).
    virtual void TextOut(int x, int y, std::string_view text) = 0;
    virtual void FillRect(const TRect& rect) = 0;

    virtual TFontStyles FontStyle() const = 0;
    virtual void SetFontStyle(TFontStyles style) = 0;
    virtual TColor FontColor() const = 0;
    virtual void SetFontColor(TColor color) = 0;
    virtual TColor BrushColor() const = 0;
    virtual void SetBrushColor(TColor color) = 0;
};

}  // namespace sg
