#pragma once

#include <cstdint>

namespace sg {

// Rounding and unit conversion for the printer canvas.

// The nearest integer, halves to the even neighbour (2.5 gives 2, 3.5 gives 4). Values beyond the
// 64-bit range give its nearest end; NaN gives 0.
std::int64_t MyRound(double value);

// Device pixels per millimetre from the canvas's pixels per inch (horizontal and vertical).
double KoefX(int pixelsPerInchX);
double KoefY(int pixelsPerInchY);

}  // namespace sg
