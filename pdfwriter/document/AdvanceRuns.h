#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace sg {

// A piece of text shown with one "Tj": characters [Start, End) of one kind (the font they are
// set in). Pieces form placed stretches: a stretch starts exactly where its first character's
// given advances put it, and spreads what the given advances add to the natural ones evenly
// over its characters with one character spacing. The last piece of a stretch that is not the
// last one Moves on, by the stretch's total given advance (Given), to the next stretch.
struct TAdvanceRun {
    std::size_t Start = 0;
    std::size_t End = 0;
    double Given = 0;
    bool HasSpacing = false;
    double Spacing = 0;
    bool Moves = false;
};

// Splits text with given advances into pieces, all in text space; the spans have the same
// length. A stretch holds characters while even spacing keeps every one of them that is not
// blank within tolerance of its given place (a blank shows nothing, so where it stands does
// not matter); the spacing is chosen so that the stretch's last character is
// exactly in place, which lets a wide gap after it (a tab, skipped columns) cost nothing. A
// stretch that strays further is split where it strays most. A change of kind only changes the
// font: the characters go on at the same spacing, so a word with letters from both fonts is not
// broken apart. Grid text drawn at whole device units (one character per cell, the cells a
// fraction of a unit off the font's advance) stays one stretch per line.
std::vector<TAdvanceRun> SplitAdvanceRuns(std::span<const double> natural, std::span<const double> given,
                                          std::span<const std::uint8_t> kind, std::span<const std::uint8_t> blank,
                                          double tolerance);
// The same into runs (cleared first), so that a caller that keeps the vector allocates nothing.
void SplitAdvanceRuns(std::span<const double> natural, std::span<const double> given,
                      std::span<const std::uint8_t> kind, std::span<const std::uint8_t> blank, double tolerance,
                      std::vector<TAdvanceRun>& runs);

}  // namespace sg
