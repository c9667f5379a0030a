/*
 * Tests TTTFData, which records the glyphs a document uses from a TrueType font and writes from
 * them the widths array, the ToUnicode CMap and a subset font file. Most tests load Liberation
 * Sans under the name Arial and call GetGlyph per character. They then check the widths text, the
 * CMap text, FindByGlyph and UsedGlyphs. Font-file tests pass the written subset to external tools
 * through CheckWithFontTools. The last test patches the font's cmap so it maps nothing and expects
 * construction to throw FontFormatError.
 */
#include "pdfwriter/fonts/TTTFData.h"

#include "pdfwriter/fonts/FontFormatError.h"
#include "pdfwriter/tests/FontTestSupport.h"

#include <gtest/gtest.h>

namespace sg {
namespace {

using namespace sg::test;

// Each call builds a fresh instance, so every test starts with no glyphs used.
TTTFData SansData() { return TTTFData(LoadLiberation("Sans-Regular"), "Arial", 238, {}); }

TEST(TTTFData, WidthsArrayListsEachUsedGlyphWithItsTruncatedWidth) {
    SG_REQUIRE_LIBERATION();
    TTTFData data = SansData();
    EXPECT_EQ(data.GetGlyph(u'A'), 36);
    EXPECT_EQ(data.GetGlyph(u' '), 3);
    // Asking for 'A' again returns the same glyph and adds no second entry, as the widths array
    // below shows.
    EXPECT_EQ(data.GetGlyph(u'A'), 36);
    // Advances 569 and 1366 of 2048 units: 277.8 and 666.99 thousandths, truncated.
    EXPECT_EQ(data.GetWidth(u'A'), 666);
    // Each entry is a glyph index followed by its width in brackets.
    EXPECT_EQ(data.GetWidthsArray(), "[3[277]36[666]]");
}

TEST(TTTFData, OneCharacterBringsTheQuotationMarkAlong) {
    SG_REQUIRE_LIBERATION();
    TTTFData data = SansData();
    data.GetGlyph(u'A');
    // Only 'A' was requested, yet glyph 5 with width 354 appears too, and the CMap maps it to
    // U+0022.
    EXPECT_EQ(data.GetWidthsArray(), "[5[354]36[666]]");
    EXPECT_NE(data.WriteToUnicode("TT1").find("2 beginbfchar\r<0005> <0022>\r<0024> <0041>\rendbfchar\r"),
              std::string::npos);
    EXPECT_EQ(data.UsedGlyphs(), (std::vector<std::uint16_t>{5, 36}));
}

TEST(TTTFData, ToUnicodeCMapInBlocksOfAHundred) {
    SG_REQUIRE_LIBERATION();
    TTTFData data = SansData();
    for (char16_t c = u'!'; c < u'!' + 94; ++c) data.GetGlyph(c);  // '!' to '~'
    for (const char16_t c : u"ěščřžýáí") data.GetGlyph(c);         // and the terminating 0
    const std::string cmap = data.WriteToUnicode("TT2");
    EXPECT_EQ(cmap.rfind("/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CIDSystemInfo << \r"
                         "/Registry (TT2+0) /Ordering (T42UV) /Supplement 0 >> def\r"
                         "/CMapName /TT2+0 def\r/CMapType 2 def\r"
                         "1 begincodespacerange <0000> <FFFF> endcodespacerange\r100 beginbfchar\r<0004> <0021>\r",
                         0),
              0u);
    // 94 + 8 characters, and U+0000 is not in the font: 102 glyphs, one block of 100, one of 2.
    EXPECT_NE(cmap.find("\rendbfchar\r2 beginbfchar\r"), std::string::npos);
    // Glyph 0x011B is 283 decimal, the glyph that the subset's own cmap gives for U+0159 in the
    // font-file test.
    EXPECT_NE(cmap.find("<011B> <0159>\r"), std::string::npos);  // ř
    // The CMap ends lines with CR alone.
    EXPECT_EQ(cmap.find('\n'), std::string::npos);
    const std::string tail = "endbfchar\rendcmap CMapName currentdict /CMap defineresource pop end end";
    EXPECT_EQ(cmap.substr(cmap.size() - tail.size()), tail);
}

TEST(TTTFData, MissingCharacterIsTheMissingGlyphNotAnotherCharacter) {
    SG_REQUIRE_LIBERATION();
    TTTFData data = SansData();
    // A code with no glyph in the font gets glyph 0 rather than another character's glyph.
    EXPECT_EQ(data.GetGlyph(0xE000), 0);
    EXPECT_EQ(data.GetWidth(0xE000), 750);  // the advance of glyph 0
    data.GetGlyph(u'B');
    EXPECT_EQ(data.GetWidthsArray(), "[37[666]0[750]]");
    const std::string cmap = data.WriteToUnicode("TT1");
    EXPECT_NE(cmap.find("1 beginbfchar\r<0025> <0042>\rendbfchar"), std::string::npos);
    // The search starts after endcodespacerange to skip the range's own <0000>, so no bfchar entry
    // may map glyph 0.
    EXPECT_EQ(cmap.find("<0000>", cmap.find("endcodespacerange")), std::string::npos);
    EXPECT_FALSE(data.FindByGlyph(2).has_value());  // nonmarkingreturn: no code maps to it
    EXPECT_EQ(data.FindByGlyph(36)->code, u'A');
}

TEST(TTTFData, FixedPitchFontHasOneWidth) {
    SG_REQUIRE_LIBERATION();
    // Liberation Mono Bold, loaded under the name Courier New with the bold style.
    TTTFData data(LoadLiberation("Mono-Bold"), "Courier New", 0, {.Bold = true});
    ASSERT_TRUE(data.FixedPitch());
    ASSERT_GT(data.GlyphMap().size(), 1000u);
    // Every mapped code, more than 1000 of them, must have width 600.
    for (const auto& e : data.GlyphMap()) ASSERT_EQ(e.width, 600) << "code " << e.code;
}

TEST(TTTFData, FontFileKeepsGlyphIndexesAndOnlyTheUsedOutlines) {
    SG_REQUIRE_LIBERATION();
    SG_REQUIRE_FONTTOOLS();
    TTTFData data = SansData();
    const std::u16string text = u"Příliš žluťoučký kůň";
    for (const char16_t c : text) data.GetGlyph(c);
    // A glyph that shaping chose and no character maps to.
    const std::uint16_t caron = 2337;  // caron.uc
    // The glyph must not be reachable from any character before UseGlyph attaches text to it.
    ASSERT_FALSE(data.FindByGlyph(caron).has_value());
    data.UseGlyph(caron, u"\u02C7");
    // 2337 is 0x0921, now mapped to U+02C7.
    EXPECT_NE(data.WriteToUnicode("TT1").find("<0921> <02C7>\r"), std::string::npos);

    const auto file = data.WriteFontFile();
    // The tools compare the subset with the original font for the used text plus an unused 'B'.
    const FontCheck check = CheckWithFontTools(file, LiberationPath("Sans-Regular"), text + u"B");
    ExpectWellFormed(check);
    EXPECT_EQ(check.fields.at("tables"), "cmap,cvt ,fpgm,glyf,head,hhea,hmtx,loca,maxp,prep");
    // numGlyphs keeps the original count, so glyph indexes keep their meaning in the subset.
    EXPECT_EQ(check.fields.at("numGlyphs"), "2620");
    // Every used character, composites (ř, ž, ů ...) with their components, draws as in the font;
    // 'B' was not used and is empty.
    for (std::size_t i = 0; i < text.size(); ++i) EXPECT_EQ(check.chars[i].substr(check.chars[i].size() - 4), "same");
    // 'B' is code 66 and glyph 37. Its outline was dropped, so it differs from the original.
    EXPECT_EQ(check.chars.back(), "66 37 37 differs");
    const auto empty = check.Words("empty");
    // Glyph 37 is reported empty exactly once, and glyph 2337 never.
    EXPECT_EQ(std::count(empty.begin(), empty.end(), "37"), 1);
    EXPECT_EQ(std::count(empty.begin(), empty.end(), "2337"), 0);  // the shaped glyph is kept
    EXPECT_EQ(check.cmaps.at("3/1").at(0x159), 283);               // the font's own cmap
}

TEST(TTTFData, UnhintedFontHasNoInstructionTables) {
    SG_REQUIRE_LIBERATION();
    SG_REQUIRE_FONTTOOLS();
    // WithoutTables removes cvt, fpgm and prep before parsing, so the subset must not add them.
    TTTFData data(TTrueTypeFont::Parse(WithoutTables("Serif-Italic", {"cvt ", "fpgm", "prep"}), "unhinted"),
                  "Times New Roman", 0, {.Italic = true});
    for (const char16_t c : std::u16string(u"ďábelské ódy")) data.GetGlyph(c);
    const FontCheck check = CheckWithFontTools(data.WriteFontFile());
    ExpectWellFormed(check);
    EXPECT_EQ(check.fields.at("tables"), "cmap,glyf,head,hhea,hmtx,loca,maxp");
}

TEST(TTTFData, FontWithoutMappedCharactersIsRefused) {
    SG_REQUIRE_LIBERATION();
    // A cmap whose only segment is the closing 0xFFFF one maps nothing.
    auto bytes = Bytes(LoadLiberation("Sans-Regular").FileBytes());
    const auto font = LoadLiberation("Sans-Regular");
    // The offset of the cmap table in the file, taken from a second load of the same font whose
    // bytes match bytes.
    const auto cmap = static_cast<std::size_t>(font.Table(truetype::Tag("cmap"))->data() - font.FileBytes().data());
    // Big-endian count of encoding records at offset 2 of the cmap header. Each 8-byte record
    // follows from offset 4.
    const auto records = static_cast<std::size_t>(bytes[cmap + 2] << 8 | bytes[cmap + 3]);
    for (std::size_t i = 0; i < records; ++i) {
        const std::size_t r = cmap + 4 + 8 * i;
        if (bytes[r + 1] != 3 || bytes[r + 3] != 1) continue;
        // The subtable offset is read from the record's last two bytes.
        const std::size_t sub = cmap + (static_cast<std::size_t>(bytes[r + 6]) << 8 | bytes[r + 7]);
        const std::uint8_t one[] = {0, 4, 0,    32,   0, 0, 0,    2,    0, 2, 0, 0,
                                    0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 1, 0, 0};
        // Every matching subtable is overwritten in place, so no platform 3 encoding 1 mapping
        // survives.
        std::copy(std::begin(one), std::end(one), bytes.begin() + static_cast<std::ptrdiff_t>(sub));
    }
    try {
        TTTFData data(TTrueTypeFont::Parse(std::move(bytes), "empty-cmap"), "Empty", 0, {});
        ADD_FAILURE() << "no error";
    } catch (const FontFormatError& e) { EXPECT_STREQ(e.what(), "Incorrect or unknown font format"); }
}

}  // namespace
}  // namespace sg
