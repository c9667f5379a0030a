#pragma once

namespace sg {

// number * numerator / denominator with a 64-bit product, rounded to the nearest integer with
// halves away from zero, as the Windows MulDiv that layouts, fonts and page sizes were measured
// with; -1 when the denominator is 0 or the result does not fit an int.
int MulDiv(int number, int numerator, int denominator);

}  // namespace sg
