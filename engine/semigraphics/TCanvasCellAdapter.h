#pragma once

#include "engine/semigraphics/ISemigraphicCanvas.h"

#include <cstdint>
#include <string_view>

namespace sg {

// Lets the semigraphic renderer draw on a GDI-like canvas: TCanvasCellAdapter<TCanvas, TDib>
// over the platform's canvas and bitmap. The canvas must offer MoveTo, LineTo, Pen() with a
// Color, Brush() and SetBrush() with a Style (the same eight styles in the same order as
// TCellBrushStyle) and a Color, FillRect, TextOut and StretchDraw(rect, bitmap); the bitmap a
// constructor (width, height, bitCount) that gives a 1-bit bitmap the colours black (0) and
// white (1), and SetPixelValue(x, y, value).
template <class Canvas, class Bitmap>
class TCanvasCellAdapter : public ISemigraphicCanvas {
public:
    explicit TCanvasCellAdapter(Canvas& canvas) : canvas_(canvas) {}

    void MoveTo(int x, int y) override { canvas_.MoveTo(x, y); }
    void LineTo(int x, int y) override { canvas_.LineTo(x, y); }
    TColor PenColor() const override { return canvas_.Pen().Color; }

    TCellBrush Brush() const override {
        const auto& brush = canvas_.Brush();
        return {static_cast<TCellBrushStyle>(static_cast<int>(brush.Style)), brush.Color};
    }
    void SetBrush(const TCellBrush& brush) override {
        auto native = canvas_.Brush();
        native.Style = static_cast<decltype(native.Style)>(static_cast<int>(brush.Style));
        native.Color = brush.Color;
        canvas_.SetBrush(native);
    }
    void FillRect(const TRect& rect) override { canvas_.FillRect(rect); }
    void TextOut(int x, int y, std::string_view text) override { canvas_.TextOut(x, y, text); }

    void StretchPattern(const TRect& rect, const TMonoPattern& pattern) override {
        Bitmap bitmap(pattern.Width(), pattern.Height(), 1);
        for (int y = 0; y < pattern.Height(); ++y) {
            for (int x = 0; x < pattern.Width(); ++x) {
                const bool black = pattern.Rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#';
                bitmap.SetPixelValue(x, y, black ? std::uint32_t{0} : std::uint32_t{1});
            }
        }
        canvas_.StretchDraw(rect, bitmap);
    }

private:
    Canvas& canvas_;
};

}  // namespace sg
