#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace sg {

// The commands of Epson's printer languages, ESC/P and ESC/P2, read by the language's own syntax
// (the published ESC/P reference): every command with its parameter bytes and its data, so that
// none of them prints and none acts as another control. The code table decides what a command
// does; this only says how long it is, and what of it the page engine keeps by itself (the tab
// stops, the head's move across a picture).

// What the page engine does with a command that no row of the code table acts on.
enum class TEpsonEffect : std::uint8_t {
    None,
    Initialize,      // ESC @: the tab stops as the printer starts
    HorizontalTabs,  // ESC D: the tab stops of HT
    VerticalTabs,    // ESC B: the tab stops of VT
    HorizontalTab,   // HT: to the next tab stop right of the cursor
    VerticalTab,     // VT: to the next tab stop below the line
};

struct TEpsonCommand {
    // Bytes of the command from its escape byte on; never more than the text holds from there: a
    // count that runs past the end takes what there is.
    std::size_t Length = 0;
    // How far the printer's head moves right across a picture, in inches (its columns at their
    // density): text after the picture on the same line stands where the printer puts it.
    double Advance = 0;
    TEpsonEffect Effect = TEpsonEffect::None;
};

// The command at pos when the byte there is ESC, HT or VT; nothing for any other byte. Every ESC
// starts a command: one the language does not know is ESC and the byte after it (ESC alone when
// that byte is a control byte, which then acts as itself).
//
// besidePcl: the job's control codes are those of both languages, and the sequences that the PCL
// grammar reads beside Epson (PclCommands.h: a well-formed command of ESC %, &, (, ) or * that
// names a group or gives a number) are left to the PCL reader.
//
// The commands:
// - fixed parameter counts: ESC ! n, ESC - n, ESC 3 n, ESC A n, ESC J n, ESC $ nL nH ... (none for
//   ESC @, ESC E, ESC 0 and the other switches);
// - ESC C n, or ESC C NUL n (the page length in inches);
// - ESC ( c nL nH with nL + 256 nH bytes (ESC/P2);
// - ESC D, ESC B and ESC b up to their NUL, or up to a stop not above the one before it;
// - the bit images ESC K, ESC L, ESC Y and ESC Z with n1 n2 (n1 + 256 n2 columns of one byte),
//   ESC * m n1 n2 (one byte a column for m 0 to 7, three for 32 to 40, six for 71 to 73) and the
//   9-pin ESC ^ m n1 n2 (m 0 or 1, two bytes a column);
// - the raster picture ESC . c v h m nL nH: m rows of nL + 256 nH dots, a row in whole bytes,
//   uncompressed (c 0) or run-length encoded (c 1, read to its decoded length); of the TIFF form
//   (c 2) only the header;
// - user-defined characters ESC & NUL n m, then for each character from n to m its spaces and
//   width a0 a1 a2 and a1 columns of three bytes (the 24-pin layout of ESC/P2), and ESC : NUL n m.
std::optional<TEpsonCommand> EpsonCommandAt(std::string_view text, std::size_t pos, bool besidePcl = false);

// The stops of ESC D or ESC B (the command's bytes, as EpsonCommandAt measured them): the
// columns or lines it names, in order, each above the one before; the first 32 of ESC D, the first
// 16 of ESC B, as many as a printer keeps.
std::vector<int> EpsonTabStops(std::string_view command);

}  // namespace sg
