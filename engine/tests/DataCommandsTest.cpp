#include "engine/input/DataCommands.h"

#include <gtest/gtest.h>

#include <string>

namespace sg {
namespace {

std::string E(std::string_view s) { return "\x1b" + std::string(s); }

// Data bytes a picture may hold: line ends, a form feed, an escape.
std::string Dots(std::size_t count) {
    const std::string pattern("\r\n\f\x1bW\x01\x0f\x80\xff\x00", 10);
    std::string dots;
    while (dots.size() < count) dots += pattern;
    return dots.substr(0, count);
}

struct CommandCase {
    const char* name;
    std::string text;  // the command at 0, followed by "TEXT"
    TDataDialects dialects;
    std::size_t length;  // 0: no command
    double advance;      // inches
};

TEST(DataCommands, TakeTheirDataWholeAndNothingMore) {
    const std::string two(std::string("\x02\x00", 2));
    const std::string text = "TEXT";
    const std::vector<CommandCase> cases = {
        // Epson: n1 + 256 n2 columns at the command's bytes a column and density
        {"EpsonK", E("K") + two + Dots(2) + text, TDataDialects::Epson, 6, 2.0 / 60},
        {"EpsonL", E("L") + two + Dots(2) + text, TDataDialects::Epson, 6, 2.0 / 120},
        {"EpsonY", E("Y") + two + Dots(2) + text, TDataDialects::Epson, 6, 2.0 / 120},
        {"EpsonZ", E("Z") + two + Dots(2) + text, TDataDialects::Epson, 6, 2.0 / 240},
        {"EpsonStar0", E("*") + std::string(1, '\0') + two + Dots(2) + text, TDataDialects::Epson, 7, 2.0 / 60},
        {"EpsonStar33", E("*!") + two + Dots(6) + text, TDataDialects::Both, 11, 2.0 / 120},
        {"EpsonStar39", E("*'") + two + Dots(6) + text, TDataDialects::Epson, 11, 2.0 / 180},
        {"EpsonStar72", E("*H") + two + Dots(12) + text, TDataDialects::Epson, 17, 2.0 / 360},
        {"EpsonStarManyColumns", E("*\x27") + std::string("\x2c\x01", 2) + Dots(900) + text, TDataDialects::Epson, 905,
         300.0 / 180},
        {"Epson9Pin", E("^\x01") + two + Dots(4) + text, TDataDialects::Epson, 9, 2.0 / 120},
        {"EpsonInPclData", E("K") + two + Dots(2) + text, TDataDialects::Pcl, 0, 0},
        {"EpsonForAUserSet", E("K") + two + Dots(2) + text, DataDialectsOf(3), 0, 0},
        // every other Epson command too, with its parameters (EpsonCommandsTest)
        {"EpsonOtherCode", E("W\x01") + text, TDataDialects::Epson, 3, 0},
        {"EpsonExtended", E("(C") + std::string("\x02\x00\x0c\x0d", 4) + text, TDataDialects::Both, 7, 0},
        // PCL: the count before W (or V of a raster row, X of transparent data), in a sequence
        // of its own or combined; the sections that a command opens (PclCommands.h); a command
        // without data is none of these, for the page engine reads it by its grammar anyway
        {"PclRasterRow", E("*b5W") + Dots(5) + text, TDataDialects::Pcl, 10, 0},
        {"PclRasterRowCombined", E("*b2m5W") + Dots(5) + text, TDataDialects::Both, 12, 0},
        {"PclRasterPlanes", E("*b3v") + Dots(3) + "2W" + Dots(2) + text, TDataDialects::Pcl, 12, 0},
        {"PclFontHeader", E(")s4W") + Dots(4) + text, TDataDialects::Pcl, 9, 0},
        {"PclCharacter", E("(s3W") + Dots(3) + text, TDataDialects::Pcl, 8, 0},
        {"PclTransparent", E("&p3X") + Dots(3) + text, TDataDialects::Pcl, 8, 0},
        {"PclPjlHeader", E("%-12345X@PJL JOB\r\n@PJL ENTER LANGUAGE=PCL\r\n") + text, TDataDialects::Both, 44, 0},
        {"PclHpGl2", E("%0BIN;PD\r\n;") + E("%0A") + text, TDataDialects::Pcl, 16, 0},
        {"PclRasterStart", E("*r1A") + text, TDataDialects::Pcl, 0, 0},
        {"PclCursorPosition", E("*p300X") + text, TDataDialects::Pcl, 0, 0},
        {"PclPitch", E("(s12H") + text, TDataDialects::Pcl, 0, 0},
        {"PclSymbolSet", E("(17U") + text, TDataDialects::Pcl, 0, 0},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<TDataCommand> command = DataCommandAt(c.text, 0, c.dialects);
        if (c.length == 0) {
            EXPECT_FALSE(command.has_value());
            continue;
        }
        ASSERT_TRUE(command.has_value());
        EXPECT_EQ(command->Length, c.length);
        EXPECT_DOUBLE_EQ(command->Advance, c.advance);
        EXPECT_EQ(c.text.substr(command->Length), text);
    }
}

// A count that runs past the end, or a command cut in its header, takes what there is.
TEST(DataCommands, ACountPastTheEndTakesWhatThereIs) {
    const std::vector<std::string> cut = {
        E("*!") + std::string("\xff\xff", 2) + Dots(10),
        E("K") + std::string(1, '\x05'),
        E("*!"),
        E("*b999999999999999999999W") + Dots(3),
        E("&p9X") + "ab",
        E("*b2m5W") + Dots(2),
    };
    for (const std::string& text : cut) {
        SCOPED_TRACE(::testing::PrintToString(text));
        const std::optional<TDataCommand> command = DataCommandAt(text, 0, TDataDialects::Both);
        ASSERT_TRUE(command.has_value());
        EXPECT_EQ(command->Length, text.size());
    }
    // A command in the middle of the text counts from its escape byte.
    const std::string text = "ab" + E("K") + std::string("\x01\x00", 2) + "\nc";
    const std::optional<TDataCommand> command = DataCommandAt(text, 2, TDataDialects::Epson);
    ASSERT_TRUE(command.has_value());
    EXPECT_EQ(command->Length, 5u);
    EXPECT_FALSE(DataCommandAt(text, 0, TDataDialects::Epson).has_value());
}

}  // namespace
}  // namespace sg
