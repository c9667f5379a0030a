#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace sg {

// PCL commands read by PCL's own grammar (the PCL 5 technical reference):
// - a two-character command: ESC and one byte from "0" to "~" (ESC E, ESC 9, ESC =);
// - a parameterised command: ESC, a parameterised character from "!" to "/", an optional group
//   character from "`" to "~", then value fields (a sign, digits, a decimal point) each closed by a
//   parameter character, lower case ("`" to "~") while more follow in the group, upper case ("@"
//   to "^") on the last: ESC&l26a0o0E is ESC&l26A, ESC&l0O and ESC&l0E combined. A parameter W
//   (and V of a raster row, X of transparent data) is followed by as many data bytes as its value
//   says: raster rows, fonts, characters, patterns.
// Some commands open a section that is no text of the page either, taken with them:
// - the universal exit (ESC%-12345X) with the PJL lines after it, up to and including the one
//   that enters a printer language (@PJL ENTER LANGUAGE=PCL);
// - HP-GL/2 from ESC%#B to ESC%#A (a printer reset or a universal exit ends it too, and is not
//   part of it);
// - a macro definition from ESC&f0X to ESC&f1X (or a reset or a universal exit): a macro is
//   stored, not printed where it is defined.

// How far the grammar reaches.
enum class TPclReading : std::uint8_t {
    // PCL is the data's one language: every escape sequence is read by its grammar; one that
    // breaks it ends at the byte that does.
    Alone,
    // The data may hold Epson commands too, whose parameters are bytes: only what can be nothing
    // but PCL counts, a well-formed parameterised command of the characters PCL uses (% & ( ) *)
    // that names a group or gives a number; ESC % only as ESC%#A, ESC%#B and the universal exit.
    BesideEpson,
};

enum class TPclSection : std::uint8_t { None, Pjl, HpGl2, Macro };

struct TPclCommand {
    // The whole command: the escape sequence, its data and the section it opens; never more than
    // the text holds from its escape byte on.
    std::size_t Length = 0;
    // The escape sequence up to its last parameter character, or up to where it was cut.
    std::size_t SequenceLength = 0;
    TPclSection Section = TPclSection::None;
    // Data or a section beyond the escape sequence: bytes that may end a line without being one.
    bool CarriesData() const { return Length > SequenceLength; }
};

// One command of an escape sequence, as if written alone.
struct TPclSingle {
    char Parameterised = 0;  // "!" to "/"; 0 for a two-character command
    char Group = 0;          // "`" to "~"; 0 when the sequence has none
    std::string_view Value;  // sign, digits and decimal point as written
    // Upper case for a parameterised command; the second byte of a two-character command.
    char Parameter = 0;
    std::string_view Data;  // the bytes it carries (W), cut at the end of the text

    // The command written alone: ESC, the characters and the value, the parameter in upper case.
    void AppendText(std::string& out) const;
    // The value as a number, 0 when it has no digits; clamped to +-1e9.
    double Number() const;
    // A signed value moves from where the cursor is.
    bool Relative() const { return !Value.empty() && (Value.front() == '+' || Value.front() == '-'); }
    bool Is(char parameterised, char group, char parameter) const {
        return Parameterised == parameterised && Group == group && Parameter == parameter;
    }
};

// The PCL command that starts with the ESC at pos; none when the byte there is no ESC or what
// follows is no PCL command for the reading.
std::optional<TPclCommand> PclCommandAt(std::string_view text, std::size_t pos, TPclReading reading);

// Calls visit for each complete single command of the escape sequence of the PCL command at pos
// (PclCommandAt has found it), in their order.
void ForEachPclSingle(std::string_view text, std::size_t pos, TPclReading reading,
                      const std::function<void(const TPclSingle&)>& visit);

}  // namespace sg
