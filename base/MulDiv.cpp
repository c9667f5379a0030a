/*
 * Computes number*numerator/denominator in 64 bits, rounds on the magnitudes and puts the sign
 * back afterwards.
 */
#include "base/MulDiv.h"

#include <cstdint>
#include <limits>

namespace sg {

int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    const std::int64_t product = static_cast<std::int64_t>(number) * numerator;
    const std::int64_t magnitude = product < 0 ? -product : product;
    const std::int64_t divisor = denominator < 0 ? -static_cast<std::int64_t>(denominator) : denominator;
    // Rounds halves away from zero: 7*1/2 gives (7+1)/2 = 4, and -7*1/2 gives -4.
    std::int64_t quotient = (magnitude + divisor / 2) / divisor;
    if ((product < 0) != (denominator < 0)) quotient = -quotient;
    if (quotient > std::numeric_limits<int>::max() || quotient < std::numeric_limits<int>::min()) return -1;
    return static_cast<int>(quotient);
}

}  // namespace sg
