#include "platform/fonts/TSystemFontService.h"

#include "base/SpoolgateError.h"
#include "base/text/Ansi.h"
#include "platform/fonts/FontError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

namespace sg {
namespace {

// The four letters are packed into one number at compile time, so the tag can serve as a constant.
constexpr std::uint32_t kGlyf = IFontService::SfntTag("glyf");

// Only the file name is compared, so the test does not depend on the folder a font is installed
// in.
std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

bool Contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The installed fonts (Liberation and DejaVu come with the set-up): one service for the suite,
// as the programs share one.
class SystemFonts : public ::testing::Test {
protected:
    // Built before the first test of the suite and destroyed after the last. Every test reaches it
    // through Service().
    static void SetUpTestSuite() { service_ = std::make_unique<TSystemFontService>(); }
    static void TearDownTestSuite() { service_.reset(); }
    static TSystemFontService& Service() { return *service_; }

private:
    static std::unique_ptr<TSystemFontService> service_;
};
std::unique_ptr<TSystemFontService> SystemFonts::service_;

// Only the fixture fonts of tests/data/fonts: made by make_test_fonts.py there.
TSystemFontService FixtureService(int defaultCharset = EASTEUROPE_CHARSET) {
    // systemFonts = false limits the search to the one fixture folder, so families and charsets
    // come only from the fixture fonts. defaultCharset is what a DEFAULT_CHARSET request resolves
    // to.
    return TSystemFontService(
        {.defaultCharset = defaultCharset, .systemFonts = false, .fontDirs = {SG_TEST_DATA_DIR "/fonts"}});
}

TEST_F(SystemFonts, WindowsNamesAndFamiliesFindTheirFaces) {
    struct Case {
        const char* family;
        int weight;
        bool italic;
        const char* file;
        const char* name;  // as the system spells it
    };
    // Names match ignoring case and surrounding spaces. Weight 600 and above picks the bold file,
    // 599 and below the regular one, and 0 counts as regular. Each case has a real file for its
    // style, so nothing is simulated.
    const Case cases[] = {
        {"Arial", 400, false, "LiberationSans-Regular.ttf", "Arial"},
        {"ARIAL", 700, false, "LiberationSans-Bold.ttf", "Arial"},
        {"arial", 400, true, "LiberationSans-Italic.ttf", "Arial"},
        {"Arial", 800, true, "LiberationSans-BoldItalic.ttf", "Arial"},
        {"Times New Roman", 0, false, "LiberationSerif-Regular.ttf", "Times New Roman"},
        {"Courier New", 700, false, "LiberationMono-Bold.ttf", "Courier New"},
        {"Courier New", 599, false, "LiberationMono-Regular.ttf", "Courier New"},
        {"Courier New", 600, false, "LiberationMono-Bold.ttf", "Courier New"},
        {"  liberation sans ", 400, false, "LiberationSans-Regular.ttf", "Liberation Sans"},
        {"Helvetica", 700, false, "LiberationSans-Bold.ttf", "Helvetica"},
        {"Courier", 400, false, "LiberationMono-Regular.ttf", "Courier"},
        {"MS Sans Serif", 400, false, "LiberationSans-Regular.ttf", "MS Sans Serif"},
        {"Tahoma", 400, false, "DejaVuSansCondensed.ttf", "Tahoma"},
        {"Lucida Console", 400, false, "DejaVuSansMono.ttf", "Lucida Console"},
        {"DejaVu Sans", 400, false, "DejaVuSans.ttf", "DejaVu Sans"},  // not Condensed or Light
        {"DejaVu Sans", 700, true, "DejaVuSans-BoldOblique.ttf", "DejaVu Sans"},
    };
    for (const auto& c : cases) {
        const TFontFace face = Service().FindFace({c.family, c.weight, c.italic});
        EXPECT_EQ(FileName(face.path), c.file) << c.family;
        EXPECT_EQ(face.name, c.name) << c.family;
        EXPECT_FALSE(face.simulatedBold) << c.family;
        EXPECT_FALSE(face.simulatedItalic) << c.family;
        EXPECT_EQ(face.faceIndex, 0);
    }
}

// Values from the fonts' tables, read with fontTools.
TEST_F(SystemFonts, DesignMetricsComeFromTheTables) {
    // Design metrics are the raw table values in font units. The request names only the family,
    // and the other fields keep their defaults.
    const TFontFace arial = Service().FindFace({"Arial"});
    EXPECT_EQ(arial.family, "Liberation Sans");
    const TFontMetrics& m = arial.metrics;
    EXPECT_EQ(m.unitsPerEm, 2048);
    EXPECT_EQ(m.winAscent, 1854);
    EXPECT_EQ(m.winDescent, 434);
    EXPECT_EQ(m.typoAscender, 1491);
    EXPECT_EQ(m.typoDescender, -431);
    EXPECT_EQ(m.typoLineGap, 307);
    EXPECT_EQ(m.hheaLineGap, 67);
    EXPECT_EQ(m.capHeight, 1409);
    EXPECT_EQ(m.xHeight, 1082);
    EXPECT_EQ(m.xMin, -1114);
    EXPECT_EQ(m.yMax, 2007);
    EXPECT_EQ(m.maxAdvanceWidth, 2740);
    EXPECT_EQ(m.codePageRange1, 0x600001BFu);
    EXPECT_FALSE(m.fixedPitch);
    EXPECT_EQ(m.weightClass, 400);
    // Served for Arial, the face measures with Arial's average width; as itself, with its own.
    EXPECT_EQ(m.avgCharWidth, 904);
    EXPECT_EQ(Service().FindFace({"Liberation Sans"}).metrics.avgCharWidth, 1187);
    EXPECT_EQ(Service().FindFace({"Times New Roman"}).metrics.avgCharWidth, 821);
    EXPECT_EQ(Service().FindFace({"Courier New"}).metrics.avgCharWidth, 1229);
    EXPECT_EQ(Service().FindFace({"MS Sans Serif"}).metrics.avgCharWidth, 1187);

    const TFontFace serifItalic = Service().FindFace({"Times New Roman", 400, true});
    EXPECT_DOUBLE_EQ(serifItalic.metrics.italicAngle, -16.3330078125);
    EXPECT_EQ(serifItalic.metrics.typoAscender, 1422);
    EXPECT_TRUE(Service().FindFace({"Courier New"}).metrics.fixedPitch);
}

TEST_F(SystemFonts, GdiMetricsOfArialAndCourierNew) {
    const TFontFace arial = Service().FindFace({"Arial"});
    // A negative size is the em height and a positive one the cell height. An em of 16 pixels
    // gives a 17-pixel cell with 1 pixel of internal leading, while a 16-pixel cell holds an em of
    // 14.
    const TTextMetric em16 = Service().GetTextMetric(arial, {-16, 0});
    EXPECT_EQ(em16.height, 17);
    EXPECT_EQ(em16.ascent, 14);
    EXPECT_EQ(em16.internalLeading, 1);
    EXPECT_EQ(em16.aveCharWidth, 7);
    const TTextMetric cell16 = Service().GetTextMetric(arial, {16, 0});
    EXPECT_EQ(cell16.height, 16);
    EXPECT_EQ(cell16.internalLeading, 2);  // em of 14 pixels

    // The charset 1 asked for here resolves to the default 238, as a DEFAULT_CHARSET request does.
    const TFontFace courier = Service().FindFace({"Courier New", 400, false, 1});
    EXPECT_EQ(courier.charset, 238);
    // At 1000 pixels on a 2048-unit em, each design value scales by 1000 / 2048 and is rounded.
    const TTextMetric tm = Service().GetTextMetric(courier, {-1000, 0});
    EXPECT_EQ(tm.ascent, 833);   // 1705 / 2.048
    EXPECT_EQ(tm.descent, 300);  // 615 / 2.048
    EXPECT_EQ(tm.aveCharWidth, 600);
    EXPECT_TRUE(tm.fixedPitch);
    const TOutlineTextMetric otm = Service().GetOutlineTextMetric(courier, {-1000, 0});
    EXPECT_EQ(otm.ascent, 613);
    EXPECT_EQ(otm.descent, -188);
    EXPECT_EQ(otm.italicAngle, 0);
    EXPECT_EQ(Service().GetOutlineTextMetric(Service().FindFace({"Courier New", 400, true}), {-1000, 0}).italicAngle,
              -120);
}

TEST_F(SystemFonts, AdvancesAtTheSizeOfThePdfWidths) {
    // An em of 1000 makes the advances directly comparable with the 1000-unit widths of a PDF
    // font.
    const TFontSize thousand{-1000, 0};
    const TFontFace courier = Service().FindFace({"Courier New"});
    std::u16string printable;
    for (char16_t c = 0x20; c < 0x7F; ++c) printable += c;
    printable += u"ěščřžýáíéůúťďňĚŠČŘŽÝÁÍÉŮÚŤĎŇ€";
    // Every printable ASCII character, and each accented letter and the euro sign added above, is
    // 600 wide in the fixed-pitch face.
    for (int advance : Service().CharAdvances(courier, thousand, printable)) EXPECT_EQ(advance, 600);

    const TFontFace arial = Service().FindFace({"Arial"});
    // One advance per UTF-16 unit, in input order: 'a', space, 'W'.
    const auto advances = Service().CharAdvances(arial, thousand, u"a W");
    EXPECT_EQ(advances, (std::vector<int>{556, 278, 944}));
    const TAbcWidth abc = Service().GetCharAbc(arial, thousand, U'a');
    EXPECT_EQ(abc.Advance(), 556);
    EXPECT_GT(abc.a, 0);
    EXPECT_GT(abc.b, 400);
    // A blank has no ink, so its whole advance sits in the third ABC part.
    const TAbcWidth space = Service().GetCharAbc(arial, thousand, U' ');
    EXPECT_EQ(space, (TAbcWidth{0, 0, 278}));
}

TEST_F(SystemFonts, AdvancesAtTextSizesAreWholePixels) {
    const TFontFace courier = Service().FindFace({"Courier New"});
    const TFontSize tenPoint{-13, 0};  // 10 pt at 96 dpi
    // At 13 pixels per em the fixed advance rounds to 8 whole pixels, so the 12 characters span
    // 96.
    const auto advances = Service().CharAdvances(courier, tenPoint, u"Hello, world");
    for (int advance : advances) EXPECT_EQ(advance, 8);
    EXPECT_EQ(Service().GetTextExtent(courier, tenPoint, u"Hello, world"),
              (TTextExtent{96, Service().GetTextMetric(courier, tenPoint).height}));
    // Twice the average width doubles every advance of a fixed-pitch face.
    const TFontSize doubleWidth{-13, 2 * Service().GetTextMetric(courier, tenPoint).aveCharWidth};
    for (int advance : Service().CharAdvances(courier, doubleWidth, u"Hello")) EXPECT_EQ(advance, 16);
    // An empty string has no width but still has the line height, 15 at this size.
    EXPECT_EQ(Service().GetTextExtent(courier, tenPoint, u""), (TTextExtent{0, 15}));
}

TEST_F(SystemFonts, GlyphsAndFontData) {
    const TFontFace arial = Service().FindFace({"Arial"});
    EXPECT_NE(Service().GlyphIndex(arial, U'Ř'), 0);
    EXPECT_EQ(Service().GlyphIndex(arial, U'\x0F00'), 0);  // Tibetan: not in the face
    // A character the face lacks measures as .notdef, never as another character.
    EXPECT_EQ(Service().CharAdvances(arial, {-1000, 0}, u"\x0F00"),
              Service().CharAdvances(arial, {-1000, 0}, u"\xE0FF"));
    // A surrogate pair takes one advance on its first unit.
    const auto pair = Service().CharAdvances(arial, {-1000, 0}, u"A\U0001D400A");
    // Four units go in and four advances come out. The pair's advance sits on index 1 and index 2
    // gets 0, so the advances stay aligned with the units.
    ASSERT_EQ(pair.size(), 4u);
    EXPECT_EQ(pair[2], 0);
    EXPECT_EQ(pair[0], pair[3]);

    const auto file = Service().FontFile(arial);
    // The whole file comes back, as large as it is on disk.
    EXPECT_EQ(file.size(), std::filesystem::file_size(arial.path));
    ASSERT_GE(file.size(), 4u);
    EXPECT_EQ(file[0], 0x00);
    EXPECT_EQ(file[1], 0x01);
    // A table is read by its tag. A tag the font lacks gives no value rather than an empty table.
    const auto glyf = Service().FontTable(arial, kGlyf);
    ASSERT_TRUE(glyf.has_value());
    EXPECT_GT(glyf->size(), 1000u);
    EXPECT_FALSE(Service().FontTable(arial, IFontService::SfntTag("CFF ")).has_value());
    // Glyph 65000 is not in the face, so asking for its advance throws.
    EXPECT_THROW(Service().GlyphAdvance(arial, {16, 16}, 65000), FontError);
}

TEST_F(SystemFonts, AFaceNotInstalledIsAClearError) {
    // Unknown names, names with no face behind them, and empty or blank names all throw FontError,
    // which carries the family exactly as it was asked.
    for (const char* family : {"No Such Font Xyz", "Wingdings", "Marlett", "", "   "}) {
        try {
            Service().FindFace({family});
            ADD_FAILURE() << "found " << family;
        } catch (const FontError& e) {
            EXPECT_EQ(e.Family(), family);
            EXPECT_STREQ(e.ClassName(), "FontError");
        }
    }
    // The message is in the ANSI code page and is compared after conversion to UTF-8.
    try {
        Service().FindFace({"No Such Font Xyz"});
    } catch (const SpoolgateError& e) { EXPECT_EQ(AnsiToUtf8(e.what()), "Font [No Such Font Xyz] není nainstalován"); }
    TFontFace foreign = Service().FindFace({"Arial"});
    // A face whose path the service did not produce is refused rather than read.
    foreign.path = "/tmp/other.ttf";
    EXPECT_THROW(Service().GlyphIndex(foreign, U'A'), FontError);
}

TEST_F(SystemFonts, FamiliesListTheTrueTypeFacesWindowsWouldList) {
    const auto families = Service().Families();
    const auto lower = [](std::string s) {
        // The cast to unsigned char keeps bytes above 127 valid for tolower.
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    // The list is sorted ignoring case.
    EXPECT_TRUE(std::is_sorted(families.begin(), families.end(),
                               [&](const auto& a, const auto& b) { return lower(a) < lower(b); }));
    for (const char* listed : {"Arial", "Times New Roman", "Courier New", "Liberation Sans", "DejaVu Sans",
                               "DejaVu Sans Condensed", "Tahoma"})
        EXPECT_TRUE(Contains(families, listed)) << listed;
    // Substitute names, families without TrueType outlines, and missing stand-ins are not.
    for (const char* unlisted : {"Helvetica", "Courier", "Times", "MS Sans Serif", "Nimbus Sans", "Wingdings"})
        EXPECT_FALSE(Contains(families, unlisted)) << unlisted;

    // Styles come ordered by weight, then upright before italic. A name known only as a
    // substitute, or not known at all, has none.
    EXPECT_EQ(Service().Styles("arial"),
              (std::vector<TFaceStyle>{{400, false}, {400, true}, {700, false}, {700, true}}));
    EXPECT_TRUE(Service().Styles("Helvetica").empty());
    EXPECT_TRUE(Service().Styles("No Such Font Xyz").empty());
}

TEST_F(SystemFonts, CharsetsFromTheCodePageRanges) {
    EXPECT_TRUE(Service().FamilySupportsCharset("Arial", 238));
    EXPECT_TRUE(Service().FamilySupportsCharset("Arial", DEFAULT_CHARSET));
    EXPECT_TRUE(Service().FamilySupportsCharset("Arial", 204));
    EXPECT_FALSE(Service().FamilySupportsCharset("Arial", 128));    // Shift-JIS
    EXPECT_FALSE(Service().FamilySupportsCharset("Helvetica", 0));  // not a TrueType face
    EXPECT_EQ(Service().FamilyForCharset(238), "Arial");
    // A face that does not serve the charset asked for reports its own first one.
    EXPECT_EQ(Service().FindFace({"Arial", 400, false, 128}).charset, 0);
}

TEST(TSystemFontService, TheDefaultCharsetIsASetting) {
    // A service built with no options resolves DEFAULT_CHARSET to 238.
    EXPECT_EQ(TSystemFontService().DefaultCharset(), 238);
    TSystemFontServiceOptions options;
    options.defaultCharset = 204;
    TSystemFontService cyrillic(options);
    EXPECT_EQ(cyrillic.DefaultCharset(), 204);
    // A DEFAULT_CHARSET request now resolves to the configured 204, while an explicit 0 stays 0.
    EXPECT_EQ(cyrillic.FindFace({"Arial", 400, false, DEFAULT_CHARSET}).charset, 204);
    EXPECT_EQ(cyrillic.ResolveCharset(DEFAULT_CHARSET), 204);
    EXPECT_EQ(cyrillic.ResolveCharset(0), 0);
}

TEST(TSystemFontService, FixtureFamilyWithoutABoldFace) {
    TSystemFontService service = FixtureService();
    // Only the two fixture families with TrueType outlines are listed. The CFF one is left out.
    EXPECT_EQ(service.Families(), (std::vector<std::string>{"Spoolgate Test Bare", "Spoolgate Test Sans"}));
    EXPECT_EQ(service.Styles("SPOOLGATE TEST SANS"), (std::vector<TFaceStyle>{{400, false}, {400, true}}));

    // There is no bold file, so bold is simulated on the regular file, and bold italic on the
    // italic file.
    const TFontFace bold = service.FindFace({"Spoolgate Test Sans", 700, false});
    EXPECT_EQ(FileName(bold.path), "SpoolgateTestSans-Regular.ttf");
    EXPECT_TRUE(bold.simulatedBold);
    EXPECT_FALSE(bold.simulatedItalic);
    const TFontFace boldItalic = service.FindFace({"Spoolgate Test Sans", 700, true});
    EXPECT_EQ(FileName(boldItalic.path), "SpoolgateTestSans-Italic.ttf");
    EXPECT_TRUE(boldItalic.simulatedBold);
    // The simulation shows in the metrics as weight 700 and italic. At an em of 100 the cell is 80
    // + 20 = 100, so internal leading is 0.
    const TTextMetric tm = service.GetTextMetric(boldItalic, {-100, 0});
    EXPECT_EQ(tm.weight, 700);
    EXPECT_TRUE(tm.italic);
    EXPECT_EQ(tm.ascent, 80);
    EXPECT_EQ(tm.descent, 20);
    EXPECT_EQ(tm.internalLeading, 0);
    EXPECT_EQ(tm.externalLeading, 10);
    EXPECT_EQ(tm.aveCharWidth, 50);
    EXPECT_EQ(tm.maxCharWidth, 60);
    EXPECT_EQ(service.GetOutlineTextMetric(boldItalic, {-100, 0}).italicAngle, -100);
    EXPECT_EQ(service.CharAdvances(boldItalic, {-100, 0}, u"Aa b"),
              (std::vector<int>{60, 40, 25, 50}));  // 'b' is not in the face: .notdef

    // Charsets 1252 and 1250 only; the Czech default charset is served.
    EXPECT_EQ(service.FamilyForCharset(DEFAULT_CHARSET), "Spoolgate Test Sans");
    // No fixture family covers 204, and the answer is an empty string rather than an error.
    EXPECT_EQ(service.FamilyForCharset(204), "");
}

TEST(TSystemFontService, FaceWithoutAnOs2TableMeasuresFromHhea) {
    TSystemFontService service = FixtureService();
    const TFontFace bare = service.FindFace({"Spoolgate Test Bare"});
    // With no OS/2 table, the win ascent and descent come from hhea. The average width is the
    // rounded mean of the glyph advances: 1750 / 4 = 437.5 becomes 438.
    EXPECT_EQ(bare.metrics.winAscent, 800);
    EXPECT_EQ(bare.metrics.winDescent, 200);
    EXPECT_EQ(bare.metrics.avgCharWidth, 438);  // mean of the advances 500, 250, 600, 400
    EXPECT_EQ(bare.charset, 0);
    // A positive size of 50 is the cell height, and the cell comes out exactly 50.
    EXPECT_EQ(service.GetTextMetric(bare, {50, 0}).height, 50);
}

TEST(TSystemFontService, AFontWithoutTrueTypeOutlinesIsRejected) {
    TSystemFontService service = FixtureService();
    try {
        // The face exists under this name but is refused for lacking TrueType outlines, with a
        // message of its own, and it lists no styles.
        service.FindFace({"Spoolgate Test CFF"});
        ADD_FAILURE() << "a CFF font was accepted";
    } catch (const FontError& e) { EXPECT_EQ(AnsiToUtf8(e.what()), "Font [Spoolgate Test CFF] nemá obrysy TrueType"); }
    EXPECT_TRUE(service.Styles("Spoolgate Test CFF").empty());
    // Without the system fonts no alias has a stand-in.
    EXPECT_THROW(service.FindFace({"Arial"}), FontError);
}

TEST(TSystemFontService, AMissingFontFolderIsAnIoError) {
    // The missing folder fails at construction, before any lookup.
    EXPECT_THROW(TSystemFontService({.systemFonts = false, .fontDirs = {SG_TEST_DATA_DIR "/no-such-folder"}}), IoError);
}

}  // namespace
}  // namespace sg
