#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace sg {

// A run of text shown with one "Tj": characters [Start, End), the sum of their given advances
// (the move to the next run), and the character spacing that places its characters at their
// given advances when the run has more than one character.
struct TAdvanceRun {
    std::size_t Start = 0;
    std::size_t End = 0;
    double Given = 0;
    bool HasSpacing = false;
    double Spacing = 0;
};

// Splits text with given advances into runs, all in text space. A run holds characters of one
// kind (the font they are set in) while each one's natural advance is within 0.1 of its given
// advance; the first character further off closes the run, itself included. The spacing spreads
// what the given advances add to the natural ones over the characters before the run's last one,
// so a run of one character needs none. The three spans have the same length.
std::vector<TAdvanceRun> SplitAdvanceRuns(std::span<const double> natural, std::span<const double> given,
                                          std::span<const std::uint8_t> kind);

}  // namespace sg
