#pragma once

#include "engine/input/DataCommands.h"
#include "engine/input/EpsonCommands.h"
#include "engine/input/PclCommands.h"
#include "settings/CodeMatching.h"
#include "settings/TCodeMatcher.h"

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
// the printer languages of the job make of the bytes there. The print data is read by its
// language's own syntax before the table is asked; the table decides what a command does, and a
// command of a language the job knows is consumed whole even when no row is written for it.
//
// A PCL command (PclCommands.h; where the job knows Epson too, only what can be nothing but PCL)
// is taken whole, with its data and the section it opens. A row written for the whole command
// (or more, as the engine's own ESC{...} commands) matches it first, whatever the order of the
// table; without one the command goes as its single commands, each matched as if written alone.
//
// An Epson command (EpsonCommands.h) is taken with every byte of it, and a row of the table that
// matches there decides what it does, unless that row does nothing ("NoAction"): then the command
// does what the language says (the tab stops, the head moved across a picture), and nothing when
// the language gives it no meaning here. Any other sequence is the row's that matches.
struct TControlSequence {
    // The first row of the table that matches; for a PCL command one that matches it whole.
    std::optional<TCodeMatch> Row;
    std::optional<TPclCommand> Pcl;  // the PCL command of the job's languages
    TPclReading PclReading = TPclReading::Alone;
    std::optional<TEpsonCommand> Epson;  // the Epson command of the job's languages, when no PCL one

    // The bytes taken: the longer of the row's sequence and the command; 0 when neither is there.
    std::size_t Length() const;
    // The row's action runs.
    bool RowActs() const;
};

TControlSequence ReadControlSequence(std::string_view line, std::size_t pos, const TCodeMatcher& codes, int codeMode);

// How many bytes of the line at pos the page engine consumes as control without printing them:
// 1 for NUL, FF, CR and LF; the length of the control sequence there (ReadControlSequence, which
// goes to read when given), cut at the line's end; 0 for the arrows 24 and 25, which print, and for
// anything that nothing reads. Nothing is executed; the default-font pass measures lines with it.
std::size_t ControlSequenceLength(std::string_view line, std::size_t pos, const TCodeMatcher& codes, int codeMode,
                                  int altEscape, TControlSequence* read = nullptr);

}  // namespace sg
