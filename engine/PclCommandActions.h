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
// single command no row matches does nothing: it is consumed, never printed.
void RunPclCommand(TPageEngine& page, std::string_view line, std::size_t pos, TPclReading reading);

}  // namespace sg
