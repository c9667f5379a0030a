#include "engine/EngineNumbers.h"

#include <cmath>
#include <limits>

namespace sg {

std::int64_t MyRound(double value) {
    if (std::isnan(value)) return 0;
    // 2^63 is exact as a double; everything below it converts without overflow.
    constexpr double kLimit = 9223372036854775808.0;
    const double r = std::nearbyint(value);
    if (r >= kLimit) return std::numeric_limits<std::int64_t>::max();
    if (r < -kLimit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(r);
}

double KoefX(int pixelsPerInchX) { return pixelsPerInchX / 25.4; }

double KoefY(int pixelsPerInchY) { return pixelsPerInchY / 25.4; }

}  // namespace sg
