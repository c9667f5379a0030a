#include "engine/PageMetrics.h"

#include <algorithm>
#include <cmath>

namespace sg {

double ClampValue(double value, double low, double high) {
    if (std::isnan(value)) return low;
    return std::clamp(value, low, high);
}

double PixelsPerChar(int pixelsPerInch, double cpi) {
    if (std::isnan(cpi) || cpi < 0) return 1;
    if (cpi == 0) cpi = 10;
    return ClampValue(pixelsPerInch / cpi, 0, MaxPageCellSize);
}

double LineHeightFromLpi(int pixelsPerInch, double lpi) {
    if (std::isnan(lpi) || !(lpi > 0)) return 1;
    return ClampValue(pixelsPerInch / lpi, 0, MaxPageCellSize);
}

int TruncCoordinate(double value) {
    if (std::isnan(value)) return 0;
    return static_cast<int>(std::trunc(ClampValue(value, -MaxPageCoordinate, MaxPageCoordinate)));
}

}  // namespace sg
