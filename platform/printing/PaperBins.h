#pragma once

#include <string_view>

namespace sg {

// Windows bin numbers of the paper sources ("media-source" keywords) that have one: upper 1,
// lower 2, middle 3, manual 4, envelope 5, automatic 7, large capacity 11, cassette 14, and
// "tray-N" as 256 + N. 0 for every other source; a queue numbers those itself
// (TPrinterCapabilities).
int BinNumberForSource(std::string_view source);

inline constexpr int kBinUpper = 1;
inline constexpr int kBinLower = 2;
inline constexpr int kBinManual = 4;
inline constexpr int kBinAuto = 7;
inline constexpr int kBinFirstTray = 256;  // "tray-N" is kBinFirstTray + N

}  // namespace sg
