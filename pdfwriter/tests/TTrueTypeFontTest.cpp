/*
 * Tests the TrueType font reader against real fonts and against broken copies of them. The metrics
 * test prints the reader's values in the same order as a Python fontTools one-liner and compares
 * the two texts. The damage tests copy a valid font's bytes and patch big-endian fields at offsets
 * found through the reader itself. They then run UseFont, which parses, looks up glyphs, and
 * writes widths, ToUnicode, the font file and a subset. Each broken font must end in one of the
 * library's own errors, with the expected words in it.
 */
#include "pdfwriter/fonts/TTrueTypeFont.h"

#include "pdfwriter/fonts/FontFormatError.h"
#include "pdfwriter/fonts/GlyphComponents.h"
#include "pdfwriter/fonts/TAnsiFontSubset.h"
#include "pdfwriter/fonts/TTTFData.h"
#include "pdfwriter/tests/FontTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>

namespace sg {
namespace {

using namespace sg::test;
using truetype::Tag;

// --- reading ------------------------------------------------------------------------------------

TEST(TTrueTypeFont, MetricsAgreeWithFontTools) {
    SG_REQUIRE_LIBERATION();
    SG_REQUIRE_FONTTOOLS();
    // Three faces, so regular, bold italic and monospaced values are all compared.
    for (const std::string face : {"Sans-Regular", "Serif-BoldItalic", "Mono-Italic"}) {
        SCOPED_TRACE(face);
        const auto font = LoadLiberation(face);
        const TTrueTypeMetrics m = font.Metrics();
        std::ostringstream ours;
        // Fields are written space-separated and end in '\n', as Python's print does. A bool
        // streams as 0 or 1, matching int(bool(...)) on the Python side. Ř is U+0158, which the
        // script looks up as 0x158 in the best cmap.
        ours << font.NumGlyphs() << ' ' << m.unitsPerEm << ' ' << m.xMin << ' ' << m.yMin << ' ' << m.xMax << ' '
             << m.yMax << ' ' << m.ascender << ' ' << m.descender << ' ' << m.lineGap << ' ' << m.winAscent << ' '
             << m.winDescent << ' ' << m.typoAscender << ' ' << m.typoDescender << ' ' << m.xAvgCharWidth << ' '
             << m.capHeight << ' ' << m.weightClass << ' ' << m.italicAngle << ' ' << m.fixedPitch << ' '
             << m.underlinePosition << ' ' << font.GlyphForCode(U'Ř') << ' '
             << font.AdvanceWidth(font.GlyphForCode(U'Ř')) << ' ' << font.LeftSideBearing(font.GlyphForCode(U'Ř'))
             << '\n';
        const auto theirs =
            RunTool("/usr/bin/python3 -c \"from fontTools.ttLib import TTFont; f=TTFont('" + LiberationPath(face) +
                    "'); h=f['head']; e=f['hhea']; o=f['OS/2']; p=f['post']; g=f.getBestCmap()[0x158]; "
                    "print(f['maxp'].numGlyphs, h.unitsPerEm, h.xMin, h.yMin, h.xMax, h.yMax, e.ascent, e.descent, "
                    "e.lineGap, o.usWinAscent, o.usWinDescent, o.sTypoAscender, o.sTypoDescender, o.xAvgCharWidth, "
                    "o.sCapHeight, o.usWeightClass, '%g' % p.italicAngle, int(bool(p.isFixedPitch)), "
                    "p.underlinePosition, f.getGlyphID(g), f['hmtx'][g][0], f['hmtx'][g][1])\"");
        // A failed script run stops this face before comparing, and its output explains why.
        ASSERT_EQ(theirs.status, 0) << theirs.output;
        EXPECT_EQ(ours.str(), theirs.output);
    }
}

TEST(TTrueTypeFont, NamesAndTables) {
    SG_REQUIRE_LIBERATION();
    const auto font = LoadLiberation("Serif-Bold");
    EXPECT_EQ(font.NameString(1), u"Liberation Serif");
    EXPECT_EQ(font.NameString(2), u"Bold");
    EXPECT_EQ(font.NameString(6), u"LiberationSerif-Bold");
    // A name ID the font lacks gives an empty optional rather than an empty string.
    EXPECT_FALSE(font.NameString(250).has_value());
    EXPECT_TRUE(font.HasTable(Tag("fpgm")));
    EXPECT_FALSE(font.HasTable(Tag("CFF ")));
    EXPECT_TRUE(font.LongLoca());
    EXPECT_EQ(font.GlyphForCode(0x10FFFF), 0);  // beyond the BMP
    EXPECT_EQ(font.GlyphForCode(0xE000), 0);    // not mapped
    // The space glyph has no outline, so its data is empty. A glyph index far past NumGlyphs also
    // gives empty data rather than an error.
    EXPECT_TRUE(font.GlyphData(font.GlyphForCode(' ')).empty());
    EXPECT_TRUE(font.GlyphData(60000).empty());
}

TEST(TTrueTypeFont, MissingFileIsAnIoError) { EXPECT_THROW(TTrueTypeFont::FromFile("/nonexistent/font.ttf"), IoError); }

// --- damaged fonts ------------------------------------------------------------------------------

// Offset of a table of the unmodified font in its file.
std::size_t TableOffset(const TTrueTypeFont& font, const char (&tag)[5]) {
    // Table returns a view into FileBytes, so the pointer difference is the table's offset in the
    // file.
    return static_cast<std::size_t>(font.Table(Tag(tag))->data() - font.FileBytes().data());
}

// Writes big-endian, as TrueType stores numbers, so Put16(b, 4, 0x1234) sets b[4]=0x12 and
// b[5]=0x34. at() throws std::out_of_range instead of writing past the buffer.
void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
    b.at(at) = static_cast<std::uint8_t>(v >> 8);
    b.at(at + 1) = static_cast<std::uint8_t>(v);
}
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    // The high half goes first, so Put32 is also big-endian.
    Put16(b, at, static_cast<std::uint16_t>(v >> 16));
    Put16(b, at + 2, static_cast<std::uint16_t>(v));
}

// Everything a document does with a font: parse it, look characters up, write both programs.
void UseFont(std::vector<std::uint8_t> bytes) {
    // The parse takes ownership of the bytes, and every later step reads the same damaged font.
    const auto font = TTrueTypeFont::Parse(std::move(bytes), "damaged.ttf");
    TTTFData data(font, "Damaged", 0, {});
    // Several of these letters are built from components in the fonts used here (Á is checked to
    // be composite below), so component walking gets exercised.
    const std::u16string text = u"AÁČŘžÿ\"";
    for (const char16_t c : text) data.GetGlyph(c);
    data.GetWidthsArray();
    data.WriteToUnicode("TT1");
    data.WriteFontFile();
    std::vector<std::uint16_t> codes(text.begin(), text.end());
    // The codes are passed to GetFontSubset in ascending order.
    std::sort(codes.begin(), codes.end());
    GetFontSubset(font, "Damaged", {}, codes);
}

// The damage function gets the intact font so it can find table and glyph offsets, and patches the
// copy of its bytes. message only has to occur somewhere in the error's text.
struct DamageCase {
    const char* name;
    std::function<void(const TTrueTypeFont&, std::vector<std::uint8_t>&)> damage;
    const char* message;  // part of the error's text
};

TEST(TTrueTypeFont, DamagedFontsAreRefusedWithAClearError) {
    SG_REQUIRE_LIBERATION();
    const auto font = LoadLiberation("Sans-Regular");
    const std::uint16_t aacute = font.GlyphForCode(u'Á');
    const std::uint16_t acircumflex = font.GlyphForCode(u'Â');
    // The component patches below rely on both glyphs being composite.
    ASSERT_TRUE(IsCompositeGlyph(font.GlyphData(aacute)));
    ASSERT_TRUE(IsCompositeGlyph(font.GlyphData(acircumflex)));
    const std::size_t glyf = TableOffset(font, "glyf");
    const auto glyphAt = [&](std::uint16_t g) {
        return glyf + static_cast<std::size_t>(font.GlyphData(g).data() - font.Table(Tag("glyf"))->data());
    };
    // A glyph starts with a 10-byte header (contour count and bounding box). The first component's
    // 2-byte flags follow, so +12 is the first component's glyph index.
    const auto firstComponent = [&](std::uint16_t g) { return glyphAt(g) + 10 + 2; };
    // The table directory follows the 12-byte offset table, with 16 bytes per record: tag,
    // checksum, offset, length. So +8 is a table's offset and +12 its length. The loop has no end
    // condition, so the tag must be present.
    const auto record = [&](const char(&tag)[5]) {
        const auto b = font.FileBytes();
        for (std::size_t at = 12;; at += 16)
            if (b[at] == tag[0] && b[at + 1] == tag[1] && b[at + 2] == tag[2] && b[at + 3] == tag[3]) return at;
    };

    const DamageCase cases[] = {
        {"not a font",
         [](auto&, auto& b) {
             // Twelve bytes, as long as a real offset table, so the refusal comes from the content
             // rather than from the length.
             b.assign({'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'});
         },
         "not a TrueType font"},
        {"empty file", [](auto&, auto& b) { b.clear(); }, "damaged"},
        {"CFF outlines", [](auto&, auto& b) { Put32(b, 0, Tag("OTTO")); }, "no TrueType outlines"},
        {"cut inside the directory", [](auto&, auto& b) { b.resize(100); }, "damaged"},
        {"table past the end", [&](auto&, auto& b) { Put32(b, record("loca") + 8, 0xFFFFFF00u); },
         "'loca' lies outside the file"},
        {"table length overflows", [&](auto&, auto& b) { Put32(b, record("cmap") + 12, 0xFFFFFFFFu); },
         "'cmap' lies outside the file"},
        {"no glyf table", [&](auto&, auto& b) { Put32(b, record("glyf"), Tag("glyx")); },
         "Cannot recieve data from font"},
        {"wrong head magic", [&](auto& f, auto& b) { Put32(b, TableOffset(f, "head") + 12, 0); }, "magic"},
        {"unitsPerEm 0", [&](auto& f, auto& b) { Put16(b, TableOffset(f, "head") + 18, 0); }, "unitsPerEm"},
        {"no glyphs", [&](auto& f, auto& b) { Put16(b, TableOffset(f, "maxp") + 4, 0); }, "no glyphs"},
        {"no horizontal metrics", [&](auto& f, auto& b) { Put16(b, TableOffset(f, "hhea") + 34, 0); },
         "numberOfHMetrics"},
        {"loca goes backwards", [&](auto& f, auto& b) { Put32(b, TableOffset(f, "loca") + 4 * 40, 0); },
         "goes backwards at glyph 40"},
        {"loca past glyf", [&](auto& f, auto& b) { Put32(b, TableOffset(f, "loca") + 4 * f.NumGlyphs(), 0x7FFFFFFF); },
         "past the end of 'glyf'"},
        {"no Windows cmap",
         [&](auto& f, auto& b) {
             // Sets the platform ID (first field of each 8-byte encoding record) to 0 in every
             // record. numTables is read from cmap+2. No Windows subtable is then left.
             const std::size_t cmap = TableOffset(f, "cmap");
             const std::uint16_t n = static_cast<std::uint16_t>(b[cmap + 2] << 8 | b[cmap + 3]);
             for (std::size_t i = 0; i < n; ++i) Put16(b, cmap + 4 + 8 * i, 0);
         },
         "Incorrect or unknown font format"},
        {"cmap segments out of order",
         [&](auto& f, auto& b) {
             const std::size_t cmap = TableOffset(f, "cmap");
             std::size_t sub = 0;
             // Looks for the platform 3, encoding 1 record by the low bytes of its two IDs. Its
             // subtable offset at r+4 is relative to the cmap table.
             for (std::size_t i = 0;; ++i) {
                 const std::size_t r = cmap + 4 + 8 * i;
                 if (b[r + 1] == 3 && b[r + 3] == 1) {
                     sub =
                         cmap + (static_cast<std::size_t>(b[r + 4]) << 24 | b[r + 5] << 16 | b[r + 6] << 8 | b[r + 7]);
                     break;
                 }
             }
             Put16(b, sub + 14 + 2, 0x0001);  // second endCode below the first
         },
         "out of ascending order"},
        {"composite contains itself", [&](auto&, auto& b) { Put16(b, firstComponent(aacute), aacute); },
         "containing itself"},
        {"composites contain each other",
         [&](auto&, auto& b) {
             Put16(b, firstComponent(aacute), acircumflex);
             Put16(b, firstComponent(acircumflex), aacute);
         },
         "containing itself"},
        {"component the font lacks", [&](auto&, auto& b) { Put16(b, firstComponent(aacute), 0xFFF0); },
         "does not have"},
        {"component runs past the glyph",
         [&](auto&, auto& b) {
             // Every component says more follow: the walk runs off the glyph's data.
             const auto data = font.GlyphData(aacute);
             // Zeroes everything after the header. Then 6-byte records are written: flags with
             // MORE_COMPONENTS and without word arguments, glyph 36, and two zero argument bytes.
             // The last record still claims a successor that is not there.
             for (std::size_t at = 10; at + 4 <= data.size(); at += 2) b[glyphAt(aacute) + at] = 0x00;
             for (std::size_t at = 10; at + 4 <= data.size(); at += 6) {
                 Put16(b, glyphAt(aacute) + at, 0x0020);  // MORE_COMPONENTS, byte arguments
                 Put16(b, glyphAt(aacute) + at + 2, 36);
             }
         },
         "running past its end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy of the intact bytes, so no damage carries over.
        auto bytes = Bytes(font.FileBytes());
        c.damage(font, bytes);
        try {
            UseFont(std::move(bytes));
            ADD_FAILURE() << "no error";
        } catch (const FormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(TTrueTypeFont, EveryTruncationIsRefused) {
    SG_REQUIRE_LIBERATION();
    const auto file = Bytes(LoadLiberation("Mono-Regular").FileBytes());
    std::vector<std::size_t> lengths;
    // Every length through the header and directory is tried one byte at a time. Past that,
    // lengths are sampled in steps through the rest of the file.
    for (std::size_t n = 0; n < 400; ++n) lengths.push_back(n);  // header and directory
    for (std::size_t n = 400; n < file.size(); n += 997) lengths.push_back(n);
    for (const std::size_t n : lengths) {
        SCOPED_TRACE(n);
        // Builds a new vector holding the first n bytes of the file.
        EXPECT_THROW(UseFont({file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n)}), FormatError);
    }
}

// Random damage to the parts our code reads: every outcome is a font that works or an error of
// ours, never a crash (run under the sanitizers too).
TEST(TTrueTypeFont, RandomDamageNeverCrashes) {
    SG_REQUIRE_LIBERATION();
    const auto font = LoadLiberation("Sans-Regular");
    struct Range {
        std::size_t start, size;
    };
    // The 12-byte header plus room for 19 directory records.
    std::vector<Range> ranges = {{0, 12 + 16 * 19}};
    for (const auto tag : {Tag("head"), Tag("hhea"), Tag("maxp"), Tag("cmap"), Tag("loca"), Tag("post"), Tag("name")})
        ranges.push_back({static_cast<std::size_t>(font.Table(tag)->data() - font.FileBytes().data()),
                          std::min<std::size_t>(font.Table(tag)->size(), 4096)});
    const auto aacute = font.GlyphData(font.GlyphForCode(u'Á'));
    ranges.push_back({static_cast<std::size_t>(aacute.data() - font.FileBytes().data()), aacute.size()});

    // A fixed seed makes every run apply the same damage, so a failure can be reproduced.
    std::mt19937 random(20240607);
    int refused = 0;
    for (int round = 0; round < 400; ++round) {
        auto bytes = Bytes(font.FileBytes());
        // Between 1 and 6 bytes change per round, each at a random position inside one of the
        // ranges.
        const int flips = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < flips; ++i) {
            const Range& r = ranges[random() % ranges.size()];
            bytes[r.start + random() % r.size] = static_cast<std::uint8_t>(random());
        }
        try {
            UseFont(std::move(bytes));
        } catch (const SpoolgateError&) { ++refused; }
    }
    // At least one refusal shows that the damage reaches fields the reader checks.
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace sg
