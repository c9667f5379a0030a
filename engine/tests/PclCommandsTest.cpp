/*
 * Checks the PCL command reader against a table of byte strings. For each one, PclCommandAt at
 * offset 0 must report three things: the whole length, the escape sequence's own length, and the
 * section the command opens. ForEachPclSingle must then split it into the single commands it
 * combines. The reading mode decides whether bytes that could start an Epson command are refused.
 * Two further tests cover how a single's value reads as a number and a sign, and how a command is
 * found at an escape byte in the middle of the text.
 */
#include "PrinterBytes.h"
#include "engine/input/PclCommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sg {
namespace {

using test::Esc;

// Data bytes a download may hold: line ends, a form feed, escapes that look like commands.
std::string PclData(std::size_t count) {
    // The count of 16 is needed because the literal holds a NUL byte, which would otherwise end
    // the string at its "\x00". The literal is split before "E" because a hex escape takes every
    // hex digit after it, so "\x1bE" would read as one byte.
    const std::string pattern(
        "\r\n\f\x1b&f1X\x1b%0A\x1b"
        "E\x00\xff",
        16);
    // The pattern repeats until there are enough bytes and is then cut to the exact count, so
    // count 0 gives an empty string and count 26 gives one full pattern plus ten bytes. The
    // pattern holds ESC & f 1 X, the command that ends a macro, which the macro case relies on
    // being skipped as data.
    std::string data;
    while (data.size() < count) data += pattern;
    return data.substr(0, count);
}

// A table row: the bytes to read, the reading mode, and what the reader must report for them.
struct PclCase {
    const char* name;
    std::string text;  // the command at 0, and what follows it
    // The mode the reader is given. Under BesideEpson, escapes that may be Epson commands must
    // come back as no command.
    TPclReading reading;
    // The bytes the whole command spans, counted from the escape: its sequence, any data its count
    // announces, and a whole PJL, HP-GL/2 or macro section it starts. For example, ESC ) s 2 6 W
    // is 6 bytes; with its 26 data bytes the row expects 32.
    std::size_t length;  // 0: no PCL command
    // The span up to the last final letter. Data of earlier parts lies inside it: in RasterPlanes,
    // 5 sequence bytes + 3 data + "2W" give 10, and only the last 2 data bytes fall beyond it.
    std::size_t sequence;
    TPclSection section;
    // What the test's callback builds from each single. A lower-case final letter of a combined
    // command is expected back in upper case, and a cut-short command that never reached its final
    // letter yields no single.
    std::vector<std::string> singles;  // each written alone, with " +N" for N data bytes
};

// Lengths in the rows are worked out by hand. HpGl2 is 4 for ESC % 0 B, plus 24 for the plotter
// text, plus 4 for the exit that ends the section. MacroDefinition ends after ESC & f 1 X. The
// same command also lies inside the 16 font-data bytes, but it must be skipped there because it is
// data.
std::vector<PclCase> Cases() {
    const std::string text = "TEXT";
    const TPclReading alone = TPclReading::Alone, beside = TPclReading::BesideEpson;
    const TPclSection none = TPclSection::None;
    const std::string pjl = "@PJL JOB NAME=\"Faktura\"\r\n@PJL SET RESOLUTION=600\r\n@PJL ENTER LANGUAGE=PCL\r\n";
    const std::string digits(10000, '7');
    return {
        // single commands
        {"PageSize", Esc("&l26A") + text, alone, 6, 6, none, {Esc("&l26A")}},
        {"SymbolSet", Esc("(17U") + text, beside, 5, 5, none, {Esc("(17U")}},
        {"PitchWithDecimals", Esc("(s16.67H") + text, beside, 9, 9, none, {Esc("(s16.67H")}},
        {"RelativeMove", Esc("*p+120X") + text, alone, 8, 8, none, {Esc("*p+120X")}},
        {"UnderlineOffWithoutValue", Esc("&d@") + text, beside, 4, 4, none, {Esc("&d@")}},
        {"Reset", Esc("E") + text, alone, 2, 2, none, {Esc("E")}},
        {"ClearMargins", Esc("9") + text, alone, 2, 2, none, {Esc("9")}},
        // combined: each as if written alone, its parameter in upper case
        {"CombinedSetUp", Esc("&l26a0o0E") + text, beside, 10, 10, none, {Esc("&l26A"), Esc("&l0O"), Esc("&l0E")}},
        {"CombinedFont",
         Esc("(s0p12h10v0s0b3T") + text,
         alone,
         17,
         17,
         none,
         {Esc("(s0P"), Esc("(s12H"), Esc("(s10V"), Esc("(s0S"), Esc("(s0B"), Esc("(s3T")}},
        {"CombinedPosition", Esc("*p300x900Y") + text, beside, 11, 11, none, {Esc("*p300X"), Esc("*p900Y")}},
        {"Rule", Esc("*c300a100b0P") + text, alone, 13, 13, none, {Esc("*c300A"), Esc("*c100B"), Esc("*c0P")}},
        // data: as many bytes as the value says, whatever they are
        {"FontHeader", Esc(")s26W") + PclData(26) + text, beside, 32, 6, none, {Esc(")s26W") + " +26"}},
        {"LowerCaseLast", Esc("*c65e") + Esc("(s9W") + PclData(9), alone, 6, 6, none, {Esc("*c65E")}},
        {"CharacterData", Esc("(s9W") + PclData(9) + text, alone, 14, 5, none, {Esc("(s9W") + " +9"}},
        {"RasterRowCombined",
         Esc("*b2m5W") + PclData(5) + text,
         beside,
         12,
         7,
         none,
         {Esc("*b2M"), Esc("*b5W") + " +5"}},
        {"RasterPlanes",
         Esc("*b3v") + PclData(3) + "2W" + PclData(2) + text,
         alone,
         12,
         10,
         none,
         {Esc("*b3V") + " +3", Esc("*b2W") + " +2"}},
        {"TransparentData", Esc("&p4X") + PclData(4) + text, alone, 9, 5, none, {Esc("&p4X") + " +4"}},
        {"Pattern", Esc("*c12W") + PclData(12) + text, alone, 18, 6, none, {Esc("*c12W") + " +12"}},
        {"RasterStartCarriesNothing", Esc("*r1A") + text, beside, 5, 5, none, {Esc("*r1A")}},
        // sections
        {"PjlHeader", Esc("%-12345X") + pjl + text, beside, 9 + pjl.size(), 9, TPclSection::Pjl, {Esc("%-12345X")}},
        {"PjlInLowerCaseWithLineFeeds",
         Esc("%-12345X") + "@pjl\n@pjl enter language = pcl\n" + text,
         alone,
         9 + 31,
         9,
         TPclSection::Pjl,
         {Esc("%-12345X")}},
        {"PjlEndOfJob",
         Esc("%-12345X") + "@PJL EOJ\r\n" + Esc("%-12345X"),
         alone,
         19,
         9,
         TPclSection::Pjl,
         {Esc("%-12345X")}},
        {"UniversalExitAlone", Esc("%-12345X") + Esc("E") + text, alone, 9, 9, TPclSection::Pjl, {Esc("%-12345X")}},
        {"HpGl2",
         Esc("%0B") + "IN;SP1;PD100,100;LBA\x03;\r\n" + Esc("%0A") + text,
         beside,
         32,
         4,
         TPclSection::HpGl2,
         {Esc("%0B")}},
        {"HpGl2EndedByAReset", Esc("%1B") + "IN;PD;" + Esc("E") + text, alone, 10, 4, TPclSection::HpGl2, {Esc("%1B")}},
        {"HpGl2CutShort", Esc("%0B") + "IN;PD1,\r\n", alone, 13, 4, TPclSection::HpGl2, {Esc("%0B")}},
        {"MacroDefinition",
         Esc("&f7y0X") + "TEXT" + Esc(")s16W") + PclData(16) + Esc("*p100Y") + "MORE" + Esc("&f1X") + text,
         beside,
         7 + 4 + 22 + 7 + 4 + 5,
         7,
         TPclSection::Macro,
         {Esc("&f7Y"), Esc("&f0X")}},
        {"MacroDefinitionEndedByAReset",
         Esc("&f0X") + "A" + Esc("E") + text,
         alone,
         6,
         5,
         TPclSection::Macro,
         {Esc("&f0X")}},
        {"MacroCall", Esc("&f7y3X") + text, alone, 7, 7, none, {Esc("&f7Y"), Esc("&f3X")}},
        // cut short or broken
        {"CutInItsValue", Esc("&l26"), alone, 5, 5, none, {}},
        {"CutAfterTwoOfThree", Esc("&l26a0o"), beside, 8, 8, none, {Esc("&l26A"), Esc("&l0O")}},
        {"ACountPastTheEnd", Esc("*b100W") + "ab", alone, 9, 7, none, {Esc("*b100W") + " +2"}},
        {"TenThousandDigits",
         Esc("&a") + digits + "R" + text,
         alone,
         3 + digits.size() + 1,
         3 + digits.size() + 1,
         none,
         {Esc("&a") + digits + "R"}},
        {"BrokenByALineEnd", Esc("&l26") + "\r\n" + text, alone, 5, 5, none, {}},
        {"BrokenAfterOne", Esc("&l1o2") + "\x01" + text, alone, 6, 6, none, {Esc("&l1O")}},
        // beside Epson: what may be an Epson command is no PCL
        {"EpsonCodePageTable", Esc("(t") + std::string("\x03\x00\x01\x02\x00", 5) + text, beside, 0, 0, none, {}},
        {"EpsonBitImage", Esc("*\x27") + std::string("\x02\x00", 2) + text, beside, 0, 0, none, {}},
        {"EpsonExtended", Esc("(U") + std::string("\x01\x00\x0a", 3) + text, beside, 0, 0, none, {}},
        {"EpsonMasterSelect", Esc("!8") + text, beside, 0, 0, none, {}},
        {"EpsonDoubleWidth", Esc("W\x01") + text, beside, 0, 0, none, {}},
        {"EpsonCharacterSet", Esc("%1") + text, beside, 0, 0, none, {}},
        {"TwoCharacterInPclAlone", Esc("W\x01") + text, alone, 2, 2, none, {Esc("W")}},
        {"NoCommandAfterEscape", Esc("\x07") + text, alone, 0, 0, none, {}},
        {"EscapeAtTheEnd", Esc(""), alone, 0, 0, none, {}},
    };
}

// Each row runs under SCOPED_TRACE, so a failure names its case and the loop goes on with the
// rest.
TEST(PclCommands, AreReadByTheirGrammar) {
    for (const PclCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // The command is read at offset 0 and must span exactly the bytes the row gives. The
        // trailing "TEXT" in most rows must never be counted.
        const std::optional<TPclCommand> command = PclCommandAt(c.text, 0, c.reading);
        // A length of 0 marks a row where the reader must find no command, such as the
        // Epson-looking escapes, a lone escape, or an escape followed by a control byte.
        if (c.length == 0) {
            EXPECT_FALSE(command.has_value());
            continue;
        }
        ASSERT_TRUE(command.has_value());
        EXPECT_EQ(command->Length, c.length);
        EXPECT_EQ(command->SequenceLength, c.sequence);
        EXPECT_EQ(command->Section, c.section);
        std::vector<std::string> singles;
        // The singles are gathered in the order the reader reports them. The row lists them in the
        // order they appear in the combined command.
        ForEachPclSingle(c.text, 0, c.reading, [&](const TPclSingle& single) {
            std::string alone;
            single.AppendText(alone);
            // Only the count of data bytes is rendered, so a command with data cut short by the
            // end of the text shows the bytes that exist: ESC * b 100 W followed by "ab" gives "
            // +2".
            if (!single.Data.empty()) alone += " +" + std::to_string(single.Data.size());
            singles.push_back(alone);
        });
        EXPECT_EQ(singles, c.singles);
    }
}

// Number() reads a value's text as a number, clamped at 1e9 as the row of 10000 nines shows.
// Relative() is true only when the value carries a sign, "+" or "-". An empty value and a lone "."
// both read as 0.
TEST(PclCommands, ValuesReadAsNumbersWithinBounds) {
    const struct {
        std::string value;
        double number;
        bool relative;
    } cases[] = {
        {"12", 12, false},
        {"-45", -45, true},
        {"+1.5", 1.5, true},
        {"", 0, false},
        {".", 0, false},
        {"0.25", 0.25, false},
        {"-.5", -0.5, true},
        {std::string(10000, '9'), 1e9, false},
        {"3.14159265358979323846264338327950288", 3.14159265359, false},
    };
    // A tolerance of 1e-9 lets the long digit string of pi match its 12-decimal rounding, which
    // differs from the parsed double by about 2e-13.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        TPclSingle single;
        single.Value = c.value;
        EXPECT_NEAR(single.Number(), c.number, 1e-9);
        EXPECT_EQ(single.Relative(), c.relative);
    }
}

// A command in the middle of the text counts from its escape byte; its data is counted, not read.
TEST(PclCommands, ACommandAnywhereInTheText) {
    // ESC * b 10485760 W is 12 bytes: the escape, "*b", eight digits and "W". It announces 10 MiB
    // of line feeds, which must count as data and not break the command.
    const std::string text = "ab" + Esc("*b10485760W") + std::string(10485760, '\n') + "cd";
    // The command is read from offset 2, where its escape byte stands. The expected length covers
    // the sequence and all of its data, but not the trailing "cd".
    const std::optional<TPclCommand> command = PclCommandAt(text, 2, TPclReading::Alone);
    ASSERT_TRUE(command.has_value());
    EXPECT_EQ(command->Length, 12u + 10485760u);
    // Offset 0 holds "a", not an escape byte, so no command starts there, even though one follows
    // later.
    EXPECT_FALSE(PclCommandAt(text, 0, TPclReading::Alone).has_value());
}

}  // namespace
}  // namespace sg
