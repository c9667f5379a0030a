#pragma once

#include "settings/TCodeRec.h"

#include <cstddef>
#include <string_view>

namespace sg {

// Which bytes of a line the page engine takes as control: every byte below 32, and the setting
// AltEscape when it is not 0.
bool IsControlChar(unsigned char byte, int altEscape);

// Whether a byte that no code consumed takes a cell on the page: every byte from 32 on (and an
// AltEscape byte that starts no code), and the arrows 24 and 25 of the DOS code pages. Any other
// control byte prints nothing and takes no cell, whatever the code page; the page engine and the
// default-font pass both follow this.
bool TakesCell(unsigned char byte, int inputCodePage);

// How many bytes of the line at pos the page engine consumes as control without printing them:
// 1 for NUL, FF, CR and LF; the whole command with its data for a command that carries data
// (DataCommands.h) of the dialects of codeMode; the whole sequence for a code of the table that
// matches (both cut at the line's end); 0 for the arrows 24 and 25, which print, and for anything
// that no code matches. Nothing is executed; the default-font pass measures lines with it.
std::size_t ControlSequenceLength(std::string_view line, std::size_t pos, const TCodeList& codes, int codeMode,
                                  int altEscape);

}  // namespace sg
