#pragma once

#include <string_view>

namespace sg {

// Windows paper numbers, as the settings store them, and the self-describing media names of the
// print scheduler ("iso_a4_210x297mm"). Only standard sizes have a number here; a queue's other
// sizes get numbers of their own (TPrinterCapabilities).

inline constexpr int kPaperLetter = 1;
inline constexpr int kPaperLegal = 5;
inline constexpr int kPaperA3 = 8;
inline constexpr int kPaperA4 = 9;
inline constexpr int kPaperA5 = 11;

// The Windows paper number of a media name; 0 when it is not a standard size.
int PaperNumberForMedia(std::string_view media);
// The media name of a Windows paper number; empty when the number is not a standard size.
std::string_view MediaForPaperNumber(int paper);

}  // namespace sg
