#pragma once

#include <optional>
#include <vector>

namespace sg {

// The tab stops of a DOS printer, where HT and VT move the cursor. A horizontal stop is a distance
// from the left margin, a vertical one a distance from the top of the page to the bottom of a
// line, in device pixels; each is fixed when it is set, so that a later change of pitch or line
// spacing moves none (as on the printer).
class TTabStops {
public:
    // As the printer starts: a horizontal stop every eight characters, no vertical stops.
    void Reset();
    // Stops at these columns (cells of cellWidth from the margin), or none at all for none.
    void SetHorizontal(const std::vector<int>& columns, double cellWidth);
    // Stops at these lines (line feeds of lineHeight below the first line, whose bottom is
    // lineHeight below the top), or none at all for none.
    void SetVertical(const std::vector<int>& lines, double lineHeight);

    // The first horizontal stop right of offset; while no stops were set, the next of every eight
    // cells of cellWidth. Nothing when no stop lies right of it.
    std::optional<double> NextHorizontal(double offset, double cellWidth) const;
    bool HasVertical() const { return !vertical_.empty(); }
    // The first vertical stop below offset; nothing when none lies below it.
    std::optional<double> NextVertical(double offset) const;

private:
    bool horizontalSet_ = false;
    std::vector<double> horizontal_;
    std::vector<double> vertical_;
};

}  // namespace sg
