#pragma once

#include "base/drawing/Color.h"
#include "base/drawing/TRect.h"

#include <string>
#include <string_view>
#include <vector>

namespace sg {

// The drawing that box-drawing characters need from the output canvas. The page canvas and the
// printer canvas of the platform layer provide it through a small adapter; tests record it.
// Coordinates are device pixels with the origin at the printable corner.

// The brush styles of the canvas, in the canvas's own order, so that a brush read from the
// canvas goes back unchanged.
enum class TCellBrushStyle { Solid, Clear, Horizontal, Vertical, FDiagonal, BDiagonal, Cross, DiagCross };

struct TCellBrush {
    TCellBrushStyle Style = TCellBrushStyle::Solid;
    TColor Color = clWhite;
    bool operator==(const TCellBrush&) const = default;
};

// A black-and-white bitmap, rows from the top; '#' is black, anything else white.
struct TMonoPattern {
    std::string Name;
    std::vector<std::string> Rows;
    int Width() const { return Rows.empty() ? 0 : static_cast<int>(Rows.front().size()); }
    int Height() const { return static_cast<int>(Rows.size()); }
};

class ISemigraphicCanvas {
public:
    virtual ~ISemigraphicCanvas() = default;

    // Lines with the current pen; LineTo leaves out the end point, as the canvas does.
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    virtual TColor PenColor() const = 0;

    virtual TCellBrush Brush() const = 0;
    virtual void SetBrush(const TCellBrush& brush) = 0;
    // Fills with the current brush, right and bottom edges left out.
    virtual void FillRect(const TRect& rect) = 0;

    // Text in the current font with its top-left corner at (x, y).
    virtual void TextOut(int x, int y, std::string_view text) = 0;
    // The whole pattern, stretched into the rectangle and copied opaquely (white paints white).
    virtual void StretchPattern(const TRect& rect, const TMonoPattern& pattern) = 0;
};

}  // namespace sg
