/*
 * Converts pitch and line spacing into pixel advances; 600 ppi at 12 cpi gives 50 per cell, and a
 * NaN or negative input gives 1.
 */
#include "engine/PageMetrics.h"

#include <algorithm>
#include <cmath>

namespace sg {

double PixelsPerChar(int pixelsPerInch, double cpi) {
    if (std::isnan(cpi) || cpi < 0) return 1;
    if (cpi == 0) cpi = 10;
    return ClampValue(pixelsPerInch / cpi, 0, MaxPageCellSize);
}

double LineHeightFromLpi(int pixelsPerInch, double lpi) {
    if (std::isnan(lpi) || !(lpi > 0)) return 1;
    return ClampValue(pixelsPerInch / lpi, 0, MaxPageCellSize);
}

}  // namespace sg
