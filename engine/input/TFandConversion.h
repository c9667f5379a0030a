#pragma once

#include "settings/TCodeRec.h"

#include <string>
#include <string_view>

namespace sg {

// Report output of the PC FAND database system turned into Epson codes (ConvertFromFand). The
// report's header lines (".ti", ".cp", ".pl", ".po", ".ff", ".nm", ".he", ".fo") are dropped until
// the first line of the report proper; ".po n" gives the left margin in cells. The report's one-
// byte attribute switches become the Epson codes that turn the attribute on or off; four of them
// take the codes of the table whose comment holds "PCFANDCTRL-TON", "-TOFF", "-VON", "-VOFF",
// "-XON" or "-XOFF", where the table has them.
struct TFandConversion {
    std::string Text;     // the converted lines, each followed by CR LF
    int LeftMargin = -1;  // from ".po" in the header, 0 to MaxFandLeftMargin; -1 when none
};

// A ".po" margin above this (in cells) is taken as no margin at all.
inline constexpr int MaxFandLeftMargin = 255;

TFandConversion ConvertFromFand(std::string_view input, const TCodeList& codes, int codeMode);

}  // namespace sg
