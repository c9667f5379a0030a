#pragma once

#include "engine/input/PclCommands.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace sg {

// Printer commands read by their language's syntax: every Epson command with its parameter bytes,
// and the PCL commands that carry data of their own and say how long it is (raster graphics, what
// a program loads into a PCL printer: fonts, patterns, transparent data) or open a section around
// PCL (PJL, HP-GL/2, macros). Their bytes are no text: the line reader keeps such a command in one
// line whatever bytes it holds (line ends and form feeds among them), and the page engine takes it
// as one control sequence (a PCL command by its grammar, PclCommands.h), so that no byte of it
// prints or acts as another control. The dots of a picture are not drawn.

// The printer languages whose commands a job knows, by its control-code type: both for 0 (all
// codes), PCL for 1, Epson for 2, neither for the user's own sets 3 to 5 (and for any type that
// reads as one of them).
enum class TDataDialects : std::uint8_t { None = 0, Pcl = 1, Epson = 2, Both = 3 };
TDataDialects DataDialectsOf(int codeMode);
inline bool HasDialect(TDataDialects dialects, TDataDialects one) {
    return (static_cast<std::uint8_t>(dialects) & static_cast<std::uint8_t>(one)) != 0;
}
// How the PCL grammar reads data of the dialects; none when they hold no PCL.
std::optional<TPclReading> PclReadingOf(TDataDialects dialects);

struct TDataCommand {
    // Bytes of the command and its data from its escape byte on; never more than the text holds
    // from there: a count that runs past the end takes what there is.
    std::size_t Length = 0;
    // How far an Epson printer's head moves right across a bit image, in inches (its columns at
    // their density): text after the picture on the same line stands where the printer puts it.
    // 0 for PCL, whose pictures keep the cursor where it was.
    double Advance = 0;
};

// The command at pos when the byte there is ESC and starts one in the dialects:
// - PCL: a command that carries data or opens a section (PclCommands.h), read alone in PCL data
//   and beside Epson where the job knows both; any other PCL command is none of these;
// - Epson: every command (EpsonCommands.h); in both languages, all but those of PCL.
std::optional<TDataCommand> DataCommandAt(std::string_view text, std::size_t pos, TDataDialects dialects);

}  // namespace sg
