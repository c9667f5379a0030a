#pragma once

// Private to the semigraphic renderer: the strokes of the box-drawing characters 179 to 218.

#include <vector>

namespace sg::detail {

// Where a stroke point lies across the cell: the left edge, one pixel right of the cell, the
// centre line, or a double line's stroke D left or right of it.
enum TXRef { XL, XR, XC, XCmD, XCpD };
// Down the cell: the top edge, one pixel below the cell, the centre line, or D above or below it.
enum TYRef { YT, YB, YC, YCmD, YCpD };

struct TStrokePoint {
    TXRef X;
    TYRef Y;
};

// A polyline: a move to the first point, lines to the others. Each ends by going back over its
// last segment, so that both of its ends are painted although a line leaves out its last pixel.
using TStroke = std::vector<TStrokePoint>;

// The strokes of a character from 179 to 218; empty for any other byte.
const std::vector<TStroke>& BoxDrawingStrokes(unsigned char character);

}  // namespace sg::detail
