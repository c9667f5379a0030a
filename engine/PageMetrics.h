#pragma once

#include <algorithm>
#include <cmath>

namespace sg {

// Cell and line sizes of the DOS printer page, in device pixels, and the bounds that keep numbers
// from print data and settings inside what a page can use.

// Cells, lines and font sizes are never taken larger than this, nor coordinates beyond
// MaxPageCoordinate, so that no sum of them overflows an int.
inline constexpr int MaxPageCellSize = 1 << 20;
inline constexpr int MaxPageCoordinate = 1 << 28;

// Characters and lines per inch that a page can show; values from the data are clamped to these.
inline constexpr double MinCharsPerInch = 1, MaxCharsPerInch = 200;
inline constexpr double MinLinesPerInch = 0.5, MaxLinesPerInch = 1440;

// Horizontal advance of one cell: pixels per inch / cpi; a cpi of 0 counts as 10, a negative one
// gives 1. Never above MaxPageCellSize.
double PixelsPerChar(int pixelsPerInch, double cpi);

// Vertical advance of one line: pixels per inch / lpi, kept exact (a truncated value would let
// the lines drift: 7/72" at 96 dpi is 9.33 pixels, not 9); 1 when lpi is not above 0. Never above
// MaxPageCellSize.
double LineHeightFromLpi(int pixelsPerInch, double lpi);

// The value clamped into [low, high]; NaN gives low. Inline, like TruncCoordinate: the
// character loop calls both for every cell.
inline double ClampValue(double value, double low, double high) {
    if (std::isnan(value)) return low;
    return std::clamp(value, low, high);
}

// The value toward zero as an int, within +-MaxPageCoordinate; NaN gives 0.
inline int TruncCoordinate(double value) {
    if (std::isnan(value)) return 0;
    return static_cast<int>(std::trunc(ClampValue(value, -MaxPageCoordinate, MaxPageCoordinate)));
}

}  // namespace sg
