#pragma once

#include "engine/input/DataCommands.h"
#include "engine/input/EpsonCommands.h"
#include "settings/CodeMatching.h"
#include "settings/TCodeRec.h"

#include <cstddef>
#include <optional>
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

// A control sequence at a place of a line as the page engine takes it: what the code table and
// the printer languages of the job make of the bytes there.
//
// An Epson command (EpsonCommands.h) is taken with every byte of it, and a row of the table that
// matches there decides what it does, unless that row does nothing ("NoAction"): then the command
// does what the language says (the tab stops, the head moved across a picture), and nothing when
// the language gives it no meaning here. A PCL command that carries data (DataCommands.h) is
// taken whole with nothing done. Any other sequence is the row's that matches.
struct TControlSequence {
    std::optional<TCodeMatch> Row;       // the first row of the table that matches
    std::optional<TEpsonCommand> Epson;  // the Epson command of the job's languages
    std::optional<TDataCommand> Data;    // a PCL command with data, when there is no Epson one

    // The bytes taken: the longer of the row's sequence and the command; 0 when neither is there.
    std::size_t Length() const;
    // The row's action runs.
    bool RowActs() const;
};

TControlSequence ReadControlSequence(std::string_view line, std::size_t pos, const TCodeList& codes, int codeMode);

// How many bytes of the line at pos the page engine consumes as control without printing them:
// 1 for NUL, FF, CR and LF; the length of the control sequence there (ReadControlSequence), cut at
// the line's end; 0 for the arrows 24 and 25, which print, and for anything that nothing reads.
// Nothing is executed; the default-font pass measures lines with it.
std::size_t ControlSequenceLength(std::string_view line, std::size_t pos, const TCodeList& codes, int codeMode,
                                  int altEscape);

}  // namespace sg
