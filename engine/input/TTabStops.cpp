/*
 * Keeps tab stops as sorted pixel offsets computed when they are set, and finds the next one past
 * a cursor offset. A cursor within half a pixel of a stop stands on it. Until horizontal stops are
 * set, they fall every eight cells.
 */
#include "engine/input/TTabStops.h"

#include <algorithm>
#include <cmath>

namespace sg {

namespace {

// A cursor closer to a stop than this stands on it: the next stop is the one after it.
constexpr double kOnStop = 0.5;
constexpr int kDefaultTabCells = 8;

std::optional<double> FirstAbove(const std::vector<double>& stops, double offset) {
    const auto next = std::upper_bound(stops.begin(), stops.end(), offset + kOnStop);
    if (next == stops.end()) return std::nullopt;
    return *next;
}

std::vector<double> Scaled(const std::vector<int>& positions, double unit, int first) {
    std::vector<double> stops;
    stops.reserve(positions.size());
    for (const int position : positions) stops.push_back((position + first) * unit);
    std::sort(stops.begin(), stops.end());
    return stops;
}

}  // namespace

void TTabStops::Reset() {
    horizontalSet_ = false;
    horizontal_.clear();
    vertical_.clear();
}

void TTabStops::SetHorizontal(const std::vector<int>& columns, double cellWidth) {
    horizontalSet_ = true;
    horizontal_ = Scaled(columns, cellWidth, 0);
}

void TTabStops::SetVertical(const std::vector<int>& lines, double lineHeight) {
    vertical_ = Scaled(lines, lineHeight, 1);
}

std::optional<double> TTabStops::NextHorizontal(double offset, double cellWidth) const {
    if (horizontalSet_) return FirstAbove(horizontal_, offset);
    const double every = kDefaultTabCells * cellWidth;
    if (!(every > kOnStop) || !std::isfinite(offset)) return std::nullopt;
    // With cellWidth 10 the stops are every 80: offset 75 gives floor(75.5/80)+1 = 1, so 80;
    // offset 79.6 gives floor(80.1/80)+1 = 2, so 160.
    return (std::floor((offset + kOnStop) / every) + 1) * every;
}

std::optional<double> TTabStops::NextVertical(double offset) const { return FirstAbove(vertical_, offset); }

}  // namespace sg
