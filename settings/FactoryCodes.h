#pragma once

#include "settings/TCodeRec.h"

namespace sg {

// The factory control-code table: 170 PCL rows (type 1), 128 Epson rows (type 2) and 33 rows
// for every printer (type 0), 331 in all.
inline constexpr int FactoryCodeCount = 331;

// Clears the list, appends the factory rows in their fixed order and sorts them. Among rows
// with equal bytes the order is fixed: a PCL row that does something comes before a PCL row of
// the same bytes that does nothing, and the PCL printer reset (ESC E) before the Epson bold.
void DefaultPrintCodes(TCodeList& list, bool ascending);

// Adds back each of the 25 built-in embedded commands ({PDF}, {MAIL: ...) that the list lacks
// (same bytes and action), in their fixed order, after the rows already there.
void ChceckSpecCodes(TCodeList& list);

// Adds the six codes of the T602 text editor (user set 1) that the list lacks.
void ChceckT602SpecCodes(TCodeList& list);

}  // namespace sg
