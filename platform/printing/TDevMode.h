#pragma once

#include <cstdint>

namespace sg {

// The page set-up of one printer in the vocabulary the settings files use (the Windows device
// mode): orientation 1 portrait / 2 landscape, the Windows paper number (A4 = 9, Letter = 1 ...),
// the bin number, and duplex 1 simplex / 2 long edge / 3 short edge. `fields` says which of them
// hold a value.
struct TDevMode {
    std::uint32_t fields = 0;
    int orientation = 0;
    int paperSize = 0;
    int defaultSource = 0;
    int duplex = 0;

    bool operator==(const TDevMode&) const = default;
};

inline constexpr std::uint32_t kDmOrientation = 0x0001;
inline constexpr std::uint32_t kDmPaperSize = 0x0002;
inline constexpr std::uint32_t kDmDefaultSource = 0x0200;
inline constexpr std::uint32_t kDmDuplex = 0x1000;

inline constexpr int kDmOrientPortrait = 1;
inline constexpr int kDmOrientLandscape = 2;

inline constexpr int kDmDupSimplex = 1;
inline constexpr int kDmDupVertical = 2;    // both sides, bound on the long edge
inline constexpr int kDmDupHorizontal = 3;  // both sides, bound on the short edge

}  // namespace sg
