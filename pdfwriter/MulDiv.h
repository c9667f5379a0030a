#pragma once

namespace sg {

// number * multiplier / divisor in 64 bits, rounded to nearest with halves away from zero, as the
// platform's multiply-and-divide does; -1 when the divisor is 0.
int MulDiv(int number, int multiplier, int divisor);

}  // namespace sg
