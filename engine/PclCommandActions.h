#pragma once

#include "engine/input/PclCommands.h"

#include <cstddef>
#include <string_view>

namespace sg {

class TPageEngine;

// What the page engine does with a PCL command of the print data (the one at pos of the line,
// which PclCommandAt found with the reading), when no row of the code table is written for it as
// a whole: each of its single commands is matched against the table as if written alone
// (ESC&l26a0o0E as ESC&l26A, ESC&l0O and ESC&l0E), and a row that matches runs its action. A
// single command no row matches does what the engine knows of it itself:
// - cursor positioning, absolute or (with a sign) relative: ESC*p#X and ESC*p#Y in PCL units,
//   ESC&a#H and ESC&a#V in decipoints, ESC&a#C and ESC&a#R in columns and rows of the current
//   pitch and line spacing;
// - anything else nothing: it is consumed, never printed.
// The unit of measure is kept in either case (KeepPclUnits).
void RunPclCommand(TPageEngine& page, std::string_view line, std::size_t pos, TPclReading reading);

// Keeps the unit of the cursor moves in PCL units: ESC&u#D sets it, a reset (ESC E) returns it
// to 300 units an inch. It is part of reading the data, done whatever rows the table has.
void KeepPclUnits(TPageEngine& page, std::string_view line, std::size_t pos, TPclReading reading);

}  // namespace sg
