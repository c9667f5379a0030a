/*
 * Tests GetFontSubset, which cuts a TrueType font down to the glyphs for a sorted list of UTF-16
 * codes, and the Windows-1252 conversions in WinAnsiCodes. Each subset goes to CheckWithFontTools,
 * an outside font reader whose FontCheck reports the glyph count, the empty glyphs, the glyph
 * order, the cmap subtables by platform and encoding, the name records and the table list. Codes
 * builds the sorted, distinct code list that GetFontSubset is given. Most tests skip when the
 * Liberation fonts or the font tools are missing; the last two need neither the tools nor, for the
 * 1252 test, the fonts.
 */
#include "pdfwriter/fonts/TAnsiFontSubset.h"

#include "pdfwriter/fonts/WinAnsiCodes.h"
#include "pdfwriter/tests/FontTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace sg {
namespace {

using namespace sg::test;

// The sorted, distinct characters of a text, as the font object hands them over.
std::vector<std::uint16_t> Codes(const std::u16string& text) {
    // The set sorts the codes and drops repeats; for u"Hello" the list is 72, 101, 108, 111.
    std::set<std::uint16_t> codes(text.begin(), text.end());
    return {codes.begin(), codes.end()};
}

// "A" alone gives five glyphs: three empty ones, then the quotation mark and "A".
TEST(TAnsiFontSubset, SingleLetterGivesFiveGlyphs) {
    SG_REQUIRE_LIBERATION();
    SG_REQUIRE_FONTTOOLS();
    const auto font = LoadLiberation("Sans-Regular");
    const FontCheck check = CheckWithFontTools(GetFontSubset(font, "Arial", {}, Codes(u"A")));
    ExpectWellFormed(check);
    EXPECT_EQ(check.fields.at("numGlyphs"), "5");
    // Glyphs 0 to 2 empty; the quotation mark and "A" as 3 and 4, in the font's order.
    EXPECT_EQ(check.fields.at("empty"), "0 1 2");
    const auto order = check.Words("order");
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ(order[3], "quotedbl");
    EXPECT_EQ(order[4], "A");
    // The Windows Unicode subtable (3/1) maps the space to empty glyph 2; the Macintosh subtable
    // (1/0) has the quote and "A" under their codes but no space.
    EXPECT_EQ(check.cmaps.at("3/1"), (std::map<int, int>{{32, 2}, {34, 3}, {65, 4}}));
    EXPECT_EQ(check.cmaps.at("1/0").at(65), 4);
    EXPECT_EQ(check.cmaps.at("1/0").at(34), 3);
    EXPECT_EQ(check.cmaps.at("1/0").count(32), 0u) << "the space is not in the Macintosh subtable";
    // The tables come out in tag order, with the four-character tag "cvt " keeping its trailing
    // space.
    EXPECT_EQ(check.fields.at("tables"), "cmap,cvt ,fpgm,glyf,head,hhea,hmtx,loca,maxp,name,post,prep");
}

TEST(TAnsiFontSubset, WesternTextDrawsAsInTheFont) {
    SG_REQUIRE_LIBERATION();
    SG_REQUIRE_FONTTOOLS();
    // Composites (é, Ž, Š, ÿ ...), the no-break space (a composite of the empty space glyph) and
    // characters whose glyphs come before the components they share.
    const std::u16string text = u"Café Déjà vu\u00A0– naïve ÿ € Œuvre Šárka Žižka «ÆØÅ» ½¼ “fin”";
    // Only the plain spaces are removed from the checked characters; the no-break space is still
    // checked.
    std::u16string checked;
    for (const char16_t c : text)
        if (c != u' ') checked += c;
    for (const std::string face : {"Sans-Regular", "Serif-BoldItalic", "Mono-Regular"}) {
        SCOPED_TRACE(face);
        const auto font = LoadLiberation(face);
        const auto subset = GetFontSubset(font, "Face", {}, Codes(text));
        const FontCheck check = CheckWithFontTools(subset, LiberationPath(face), checked);
        ExpectWellFormed(check);
        ASSERT_EQ(check.chars.size(), checked.size());
        // Each result must end in "same": the glyph in the subset draws like the glyph in the full
        // font given by LiberationPath.
        for (std::size_t i = 0; i < checked.size(); ++i)
            EXPECT_EQ(check.chars[i].substr(check.chars[i].size() - 4), "same")
                << "U+" << std::hex << static_cast<int>(checked[i]) << ": " << check.chars[i];
        // Each Windows-1252 character under its byte, ÿ included.
        const auto& mac = check.cmaps.at("1/0");
        const auto& windows = check.cmaps.at("3/1");
        // GetCode gives a character's 1252 byte; the Macintosh subtable under that byte must point
        // to the same glyph as the Windows subtable under the code point, for example € under byte
        // 0x80.
        for (const char16_t c : checked) EXPECT_EQ(mac.at(GetCode(c)), windows.at(c)) << static_cast<int>(c);
        // The components that no used character maps (the capital caron) are in 'glyf' but in
        // neither subtable.
        const int numGlyphs = std::stoi(check.fields.at("numGlyphs"));
        std::set<int> mapped;
        for (const auto& [code, glyph] : windows) mapped.insert(glyph);
        const auto empty = check.Words("empty");
        int unmappedOutlines = 0;
        // From glyph 3 on, a glyph with an outline that no character maps can only be a component
        // that other glyphs use.
        for (int g = 3; g < numGlyphs; ++g)
            if (!mapped.count(g) && std::find(empty.begin(), empty.end(), std::to_string(g)) == empty.end())
                ++unmappedOutlines;
        EXPECT_GE(unmappedOutlines, 1);
    }
}

// Name IDs 1, 2, 4 and 6 (family, subfamily, full name, PostScript name) are copied from the font;
// ID 3 gets a prefix of the writer's own.
TEST(TAnsiFontSubset, NamesComeFromTheFontItself) {
    SG_REQUIRE_LIBERATION();
    SG_REQUIRE_FONTTOOLS();
    const auto font = LoadLiberation("Serif-Bold");
    const FontCheck check = CheckWithFontTools(GetFontSubset(font, "Times New Roman", {.Bold = true}, Codes(u"Hello")));
    ExpectWellFormed(check);
    EXPECT_EQ(check.names.at(1), "Liberation Serif");
    EXPECT_EQ(check.names.at(2), "Bold");
    EXPECT_EQ(check.names.at(4), "Liberation Serif Bold");
    EXPECT_EQ(check.names.at(6), "LiberationSerif-Bold");
    EXPECT_EQ(check.names.at(3), "Spoolgate: Liberation Serif Bold");
}

TEST(TAnsiFontSubset, OptionalTablesMayBeMissing) {
    SG_REQUIRE_LIBERATION();
    SG_REQUIRE_FONTTOOLS();
    struct Case {
        std::initializer_list<const char*> drop;
        const char* tables;
    };
    // Dropping fpgm or the three hinting tables only removes them from the output; dropping name
    // and post still gives both tables in the output, and OS/2 is never in the output list.
    const Case cases[] = {
        {{"fpgm"}, "cmap,cvt ,glyf,head,hhea,hmtx,loca,maxp,name,post,prep"},
        {{"cvt ", "fpgm", "prep"}, "cmap,glyf,head,hhea,hmtx,loca,maxp,name,post"},
        {{"name", "post", "OS/2"}, "cmap,cvt ,fpgm,glyf,head,hhea,hmtx,loca,maxp,name,post,prep"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tables);
        const auto font = TTrueTypeFont::Parse(WithoutTables("Sans-Bold", c.drop), "variant");
        const FontCheck check = CheckWithFontTools(GetFontSubset(font, "Arial", {.Bold = true}, Codes(u"Příliš")));
        ExpectWellFormed(check);
        EXPECT_EQ(check.fields.at("tables"), c.tables);
    }
    // Without a 'name' table the names come from the face and the style.
    const auto bare = TTrueTypeFont::Parse(WithoutTables("Sans-Bold", {"name"}), "variant");
    const FontCheck check = CheckWithFontTools(GetFontSubset(bare, "Arial", {.Bold = true}, Codes(u"x")));
    EXPECT_EQ(check.names.at(1), "Arial");
    EXPECT_EQ(check.names.at(2), "Bold");
    EXPECT_EQ(check.names.at(6), "ArialBold");
}

// No codes give an empty result; for the face "Marlett" the whole font file comes back byte for
// byte.
TEST(TAnsiFontSubset, NothingUsedAndWholeFonts) {
    SG_REQUIRE_LIBERATION();
    const auto font = LoadLiberation("Mono-Regular");
    EXPECT_TRUE(GetFontSubset(font, "Courier New", {}, {}).empty());
    const auto whole = GetFontSubset(font, "Marlett", {}, Codes(u"a"));
    EXPECT_TRUE(std::equal(whole.begin(), whole.end(), font.FileBytes().begin(), font.FileBytes().end()));
}

// GetCode maps a code point to its 1252 byte, or 0 when there is none; GetInverselyCode maps back,
// and the loop checks that every byte survives the round trip.
TEST(WinAnsiCodes, ConvertBothWays) {
    EXPECT_EQ(GetCode(0x20AC), 0x80);
    EXPECT_EQ(GetInverselyCode(0x80), 0x20AC);
    EXPECT_EQ(GetCode(0x00FF), 0xFF);
    EXPECT_EQ(GetInverselyCode(0xFF), 0x00FF);
    EXPECT_EQ(GetCode(0x0159), 0);  // ř: not in Windows-1252
    EXPECT_EQ(GetCode(0x0080), 0);  // a C1 control that 1252 puts the euro in place of
    EXPECT_EQ(GetCode(0x0081), 0x81);
    for (int b = 0; b < 256; ++b) EXPECT_EQ(GetCode(GetInverselyCode(static_cast<std::uint8_t>(b))), b);
}

}  // namespace
}  // namespace sg
