/*
 * Rounds a 64-bit product divided by an int from truncation to the nearest integer.
 */
#include "pdfwriter/MulDiv.h"

#include <cstdint>

namespace sg {

int MulDiv(int number, int multiplier, int divisor) {
    if (divisor == 0) return -1;
    const std::int64_t product = static_cast<std::int64_t>(number) * multiplier;
    std::int64_t quotient = product / divisor;
    const std::int64_t remainder = product % divisor;
    const std::int64_t absRemainder = remainder < 0 ? -remainder : remainder;
    const std::int64_t absDivisor = divisor < 0 ? -static_cast<std::int64_t>(divisor) : divisor;
    // Division truncates, so the remainder decides: 7*1/2 gives 3 rest 1, so 4; -7*1/2 gives -3
    // rest -1, so -4.
    if (2 * absRemainder >= absDivisor) quotient += ((product < 0) != (divisor < 0)) ? -1 : 1;
    return static_cast<int>(quotient);
}

}  // namespace sg
