/*
 * Checks EpsonCommandAt, which measures the Epson command starting at an offset in printer data
 * and reports its length, effect and advance. Also checks EpsonTabStops, which reads the stops of
 * ESC D and ESC B. The table test appends "TEXT" to each command to show where the command ends.
 * Control bytes are placed in parameters and data to show they are consumed there rather than read
 * as commands. Further tests cover commands cut by the end of the data, offsets in the middle of
 * it, and how many stops are kept.
 */
#include "engine/input/EpsonCommands.h"

#include "PrinterBytes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sg {
namespace {

using test::Bytes;
using test::Esc;
using ::testing::ElementsAre;

// Bytes that must never act when they are parameters or data: line ends, a form feed, an escape.
const std::string kControls = Bytes({0x0c, 0x0d, 0x0a, 0x1b});

// One row of the table: the bytes, the length EpsonCommandAt must report, the effect and the
// advance it must give, and whether PCL is read beside Epson.
struct EpsonCase {
    const char* name;
    std::string command;  // followed by "TEXT" in the data
    std::size_t length;   // the command's bytes; 0: none for Epson
    TEpsonEffect effect = TEpsonEffect::None;
    double advance = 0;  // inches
    // Passed as EpsonCommandAt's third argument; when set, sequences shaped like PCL give no Epson
    // command.
    bool besidePcl = false;
};

TEST(EpsonCommands, EachCommandTakesItsParametersAndData) {
    // Worked lengths: LongExtended's count bytes 0x2c 0x01 make 300, so 2+1+2+300 = 305. Raster
    // has 2 rows of 9 dots, 2 bytes each, so 4 bytes follow the 8 of the command; it advances 9
    // dots of 10/3600 inch. RasterRunLength needs 3 rows of 3 bytes: a count of 2 copies 3 bytes,
    // 0xfc repeats one byte 5 times, and a count of 1 copies 2 more. That last run passes 9 and is
    // taken whole, so the runs take 4+2+3 bytes. BitImageStar39 takes 3 bytes for each of its 2
    // columns.
    const std::vector<EpsonCase> cases = {
        // switches and fixed parameter counts, whatever the parameters' bytes
        {"Initialize", Esc("@"), 2, TEpsonEffect::Initialize},
        {"Bold", Esc("E"), 2},
        {"LineSpacingEighth", Esc("0"), 2},
        {"CondensedSwitch", Esc("\x0f"), 2},
        {"MasterSelectFormFeed", Esc("!\x0c"), 3},
        {"UnderlineEscape", Esc("-\x1b"), 3},
        {"LineSpacingCarriageReturn", Esc("3\x0d"), 3},
        {"LineSpacing60LineFeed", Esc("A\x0a"), 3},
        {"FeedFormFeed", Esc("J\x0c"), 3},
        {"RightMargin", Esc("Q\x50"), 3},
        {"LeftMargin", Esc("l\x0a"), 3},
        {"CharacterTable", Esc("t\x01"), 3},
        {"InternationalSet", Esc("R\x02"), 3},
        {"Quality", Esc("x\x01"), 3},
        {"Typeface", Esc("k\x0d"), 3},
        {"Proportional", Esc("p\x01"), 3},
        {"DoubleWidth", Esc("W\x01"), 3},
        {"DoubleHeight", Esc("w") + Bytes({0}), 3},
        {"Unidirectional", Esc("U\x01"), 3},
        {"Colour", Esc("r\x01"), 3},
        {"Superscript", Esc("S") + Bytes({0}), 3},
        {"CharacterSpace", Esc(" \x0c"), 3},
        {"AbsolutePosition", Esc("$\x0d\x0a"), 4},
        {"RelativePosition", Esc("\\\x0c\x1b"), 4},
        {"MotionIndex", Esc("c\x0a\x0d"), 4},
        {"FontByPitchAndPoint", Esc("X") + Bytes({0, 0x0c, 0x0d}), 5},
        {"RomToRam", Esc(":") + Bytes({0, 0x0c, 0x0d}), 5},
        {"PageLengthInLines", Esc("C\x42"), 3},
        {"PageLengthInInches", Esc("C") + Bytes({0, 0x0c}), 4},
        // ESC ( c nL nH and that many bytes
        {"GraphicsMode", Esc("(G") + Bytes({1, 0, 1}), 6},
        {"Unit", Esc("(U") + Bytes({1, 0, 0x0a}), 6},
        {"UnitOfESCP2", Esc("(U") + Bytes({5, 0, 4, 4, 4, 0xa0, 0x05}), 10},
        {"PageLength", Esc("(C") + Bytes({2, 0, 0x0c, 0x0d}), 7},
        {"PageFormat", Esc("(c") + Bytes({4, 0, 0x1b, 0x0a, 0x0c, 0x0d}), 9},
        {"AbsoluteVertical", Esc("(V") + Bytes({2, 0, 0x0d, 0x0a}), 7},
        {"RelativeVertical", Esc("(v") + Bytes({2, 0, 0x0c, 0}), 7},
        {"MicroWeave", Esc("(i") + Bytes({1, 0, 0}), 6},
        {"AbsoluteHorizontal", Esc("($") + Bytes({4, 0, 0x1b, 0x0c, 0, 0}), 9},
        {"CharacterTableAssigned", Esc("(t") + Bytes({3, 0, 1, 10, 0}), 8},
        {"Score", Esc("(-") + Bytes({3, 0, 1, 1, 1}), 8},
        {"EmptyExtended", Esc("(G") + Bytes({0, 0}), 5},
        {"LongExtended", Esc("(^") + Bytes({0x2c, 0x01}) + std::string(300, '\x0c'), 305},
        {"UnlistedExtendedWithASmallCount", Esc("(Z") + Bytes({2, 0}) + kControls.substr(0, 2), 7},
        // stops up to NUL, or up to one not above the one before
        {"TabStops", Esc("D") + Bytes({8, 0x0a, 0x0d, 0x14, 0}), 7, TEpsonEffect::HorizontalTabs},
        {"TabStopsEndedByADescent", Esc("D") + Bytes({8, 16, 4}), 5, TEpsonEffect::HorizontalTabs},
        {"NoTabStops", Esc("D") + Bytes({0}), 3, TEpsonEffect::HorizontalTabs},
        {"VerticalStops", Esc("B") + Bytes({0x0c, 0x1b, 0}), 5, TEpsonEffect::VerticalTabs},
        {"ChannelStops", Esc("b") + Bytes({1, 0x0a, 0x0d, 0}), 6},
        {"Tab", "\t", 1, TEpsonEffect::HorizontalTab},
        {"VerticalTab", "\v", 1, TEpsonEffect::VerticalTab},
        // pictures: raster rows in whole bytes, run-length data to its decoded length
        {"Raster", Esc(".") + Bytes({0, 10, 10, 2, 9, 0}) + std::string(4, '\x0c'), 12, TEpsonEffect::None,
         9 * 10 / 3600.0},
        {"RasterRunLength",
         Esc(".") + Bytes({1, 20, 20, 3, 24, 0}) +
             Bytes({0x02, 0x0c, 0x0d, 0x1b, 0xfc, 0x0a, 0x01, 0x1b, 0x0d}),  // 3 bytes, 5 bytes, 2 bytes of 9
         8 + 4 + 2 + 3, TEpsonEffect::None, 24 * 20 / 3600.0},
        {"RasterTiffHeader", Esc(".") + Bytes({2, 10, 10, 1, 0, 0}), 8},
        {"BitImageStar39", Esc("*\x27") + Bytes({2, 0}) + std::string(6, '\x0d'), 11, TEpsonEffect::None, 2 / 180.0},
        // user-defined characters: three bytes a column, each character its own width
        {"DefineCharacters",
         Esc("&") + Bytes({0, 'A', 'B', 0, 2, 0}) + std::string(6, '\x0c') + Bytes({1, 1, 1}) + "\x0d\x0a\x1b",
         5 + 3 + 6 + 3 + 3},
        {"DefineNoCharacters", Esc("&") + Bytes({0, 'B', 'A'}), 5},
        // a command the language does not know: ESC and its byte, before a control byte ESC alone
        {"Unknown", Esc("z"), 2},
        {"UnknownHigh", Esc("\xe9"), 2},
        {"UnknownBeforeALineEnd", Esc("\x0d"), 1},
        {"UnknownStarMode", Esc("*\x08"), 2},
        {"Unknown9PinMode", Esc("^\x02"), 2},
        {"UnlistedExtendedWithAHugeCount", Esc("(s0p"), 2},
        // beside PCL: the sequences of PCL's shape are PCL's
        {"PclFontBesidePcl", Esc("(s0p12h0s3b4099T"), 0, TEpsonEffect::None, 0, true},
        {"PclSymbolSetBesidePcl", Esc("(17U"), 0, TEpsonEffect::None, 0, true},
        {"PclSecondaryFontBesidePcl", Esc(")s12H"), 0, TEpsonEffect::None, 0, true},
        {"PclPageBesidePcl", Esc("&l26a0o0E"), 0, TEpsonEffect::None, 0, true},
        {"PclCursorBesidePcl", Esc("*p300X"), 0, TEpsonEffect::None, 0, true},
        {"PclLanguageSwitchBesidePcl", Esc("%-12345X"), 0, TEpsonEffect::None, 0, true},
        {"PclHpglBesidePcl", Esc("%0B"), 0, TEpsonEffect::None, 0, true},
        {"EpsonGraphicsModeBesidePcl", Esc("(G") + Bytes({1, 0, 1}), 6, TEpsonEffect::None, 0, true},
        {"EpsonCharactersBesidePcl", Esc("&") + Bytes({0, 'A', 'A', 0, 1, 0, 7, 7, 7}), 11, TEpsonEffect::None, 0,
         true},
        {"EpsonUserSetBesidePcl", Esc("%\x01"), 3, TEpsonEffect::None, 0, true},
        {"EpsonTabsBesidePcl", Esc("D") + Bytes({5, 0}), 4, TEpsonEffect::HorizontalTabs, 0, true},
    };
    for (const EpsonCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = c.command + "TEXT";
        const std::optional<TEpsonCommand> command = EpsonCommandAt(text, 0, c.besidePcl);
        // A length of 0 in a row marks a sequence that must not be read as Epson at all.
        if (c.length == 0) {
            EXPECT_FALSE(command.has_value());
            continue;
        }
        ASSERT_TRUE(command.has_value());
        // DefineCharacters takes 5 bytes for ESC & 0 A B, then 3 bytes of spacing and width for
        // each character plus 3 bytes a column: 3+6 for width 2 and 3+3 for width 1.
        // TabStopsEndedByADescent takes the 4 that is not above 16 as its end.
        EXPECT_EQ(command->Length, c.length);
        // Where the expected length is shorter than the row's bytes, the rest stays after the
        // command. This covers ESC alone before CR, ESC * with mode 8, ESC ^ and ESC ( with a
        // count too large to be a count.
        EXPECT_EQ(text.substr(command->Length), c.length == c.command.size() ? "TEXT" : text.substr(c.length));
        EXPECT_EQ(command->Effect, c.effect);
        EXPECT_DOUBLE_EQ(command->Advance, c.advance);
    }
    // Plain text and line ends at the offset are no command, with or without PCL.
    EXPECT_FALSE(EpsonCommandAt("TEXT", 0).has_value());
    EXPECT_FALSE(EpsonCommandAt("\r\n", 0).has_value());
}

// A command cut by the end of the data, or a count larger than what is left, takes the rest.
TEST(EpsonCommands, ACommandCutShortTakesTheRest) {
    // Each entry stops inside a parameter, a count or its data, or has a count of 0xffff with few
    // bytes left; the command then spans to the end, "Rechnung" included.
    const std::vector<std::string> cut = {
        Esc(""),
        Esc("!"),
        Esc("$\x01"),
        Esc("X") + Bytes({0, 0x0c}),
        Esc("C") + Bytes({0}),
        Esc("("),
        Esc("(C\x02"),
        Esc("(C") + Bytes({2, 0, 0x0c}),
        Esc("(^") + Bytes({0xff, 0xff}) + "Rechnung",
        Esc("D") + Bytes({1, 2, 3}),
        Esc("B"),
        Esc(".") + Bytes({0, 10, 10}),
        Esc(".") + Bytes({0, 10, 10, 24, 0xff, 0xff}) + "abc",
        Esc(".") + Bytes({1, 10, 10, 24, 0xff, 0xff, 0x05, 'a', 'b'}),
        Esc(".") + Bytes({1, 10, 10, 24, 0xff, 0xff, 0xf0}),
        Esc("&") + Bytes({0, 0, 0xff, 0, 37}) + "abc",
        Esc("&") + Bytes({0}),
        Esc("*\x48") + Bytes({0xff, 0xff}) + "abc",
        Esc("K\x05"),
    };
    for (const std::string& text : cut) {
        SCOPED_TRACE(::testing::PrintToString(text));
        const std::optional<TEpsonCommand> command = EpsonCommandAt(text, 0);
        ASSERT_TRUE(command.has_value());
        EXPECT_EQ(command->Length, text.size());
    }
    // In the middle of the data a command counts from its escape byte.
    const std::string text = "ab" + Esc("(C") + Bytes({2, 0, 0x0c, 0x0d}) + "cd";
    // ESC ( C at offset 2 with a count of 2 takes 3+2+2 = 7 bytes and leaves "cd".
    EXPECT_EQ(EpsonCommandAt(text, 2)->Length, 7u);
}

TEST(EpsonCommands, TabStopsAscendAndStopAtTheMost) {
    // The NUL ends the first list without being a stop; in the second, the 4 that follows 16 ends
    // the list.
    EXPECT_THAT(EpsonTabStops(Esc("D") + Bytes({8, 0x0a, 0x0d, 0x14, 0})), ElementsAre(8, 10, 13, 20));
    EXPECT_THAT(EpsonTabStops(Esc("D") + Bytes({8, 16, 4})), ElementsAre(8, 16));
    EXPECT_THAT(EpsonTabStops(Esc("D") + Bytes({0})), ElementsAre());
    std::string many;
    for (int stop = 1; stop <= 40; ++stop) many += static_cast<char>(stop);
    // Of 40 ascending stops, ESC D keeps the first 32 and ESC B the first 16.
    EXPECT_EQ(EpsonTabStops(Esc("D") + many + Bytes({0})).size(), 32u);
    EXPECT_EQ(EpsonTabStops(Esc("B") + many + Bytes({0})).size(), 16u);
}

}  // namespace
}  // namespace sg
