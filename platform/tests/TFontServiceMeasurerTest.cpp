/*
 * Checks that TFontServiceMeasurer gives the same text metrics and character advances that
 * TSystemFontService gives for the matching face and size, also when asked again across fonts and
 * sizes. It also checks that a TEmfCanvas built on the measurer writes those advances into its
 * TextOut record, and that ToLogFont turns a TFont's size, style, charset and pitch into TLogFont
 * fields.
 */
#include "platform/metafile/TFontServiceMeasurer.h"

#include "platform/fonts/FontError.h"
#include "platform/fonts/TSystemFontService.h"
#include "platform/metafile/CanvasFont.h"
#include "platform/metafile/EmfReader.h"
#include "platform/metafile/TEmfCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace sg {
namespace {

// The fixture fonts of tests/data/fonts only: "Spoolgate Test Sans" with round metrics.
TSystemFontService FixtureService() {
    // With system fonts off and only the fixture folder searched, the expected numbers do not
    // depend on the fonts installed on the host.
    return TSystemFontService(
        {.defaultCharset = EASTEUROPE_CHARSET, .systemFonts = false, .fontDirs = {SG_TEST_DATA_DIR "/fonts"}});
}

// A width of 0 is the default, so the width-set case in the tests is the only one that passes a
// non-zero width.
TLogFont TestSans(int height, int width = 0) {
    TLogFont f;
    f.FaceName = "Spoolgate Test Sans";
    f.Height = height;
    f.Width = width;
    return f;
}

TEST(FontServiceMeasurer, AnswersWhatTheFontServiceAnswers) {
    TSystemFontService service = FixtureService();
    TFontServiceMeasurer measurer(service);
    // Covers a negative height, a positive height, and a height with a width set; each is compared
    // field by field against the service's own answer for the same face and size.
    for (TLogFont font : {TestSans(-20), TestSans(30), TestSans(-20, 5)}) {
        TFontFace face = service.FindFace(TFontRequest{font.FaceName, font.Weight, font.Italic, font.CharSet});
        TFontSize size{font.Height, font.Width};
        TTextMetric expected = service.GetTextMetric(face, size);
        TTextMetric m = measurer.GetTextMetrics(font);
        EXPECT_EQ(m.height, expected.height);
        EXPECT_EQ(m.ascent, expected.ascent);
        EXPECT_EQ(m.internalLeading, expected.internalLeading);
        EXPECT_EQ(m.aveCharWidth, expected.aveCharWidth);
        EXPECT_EQ(measurer.CharAdvances(font, u"Aa a"), service.CharAdvances(face, size, u"Aa a"));
    }
    // A face the fixture service cannot find must raise FontError from GetTextMetrics.
    TLogFont missing;
    missing.FaceName = "No Such Face";
    EXPECT_THROW(measurer.GetTextMetrics(missing), FontError);
}

// The measurer keeps what it measured per face and size: asked again, in any order of fonts and
// for characters of every range (a surrogate pair included), it answers as the service does.
TEST(FontServiceMeasurer, KeptMeasurementsStayTheServicesAnswers) {
    TSystemFontService service = FixtureService();
    TFontServiceMeasurer measurer(service);
    const std::u16string text = u"Aa ž\u0411\u20AC\U0001F600x";
    for (int round = 0; round < 3; ++round) {
        // TestSans(-20) comes first and last in each round, so later queries repeat a face and
        // size that was already measured.
        for (TLogFont font : {TestSans(-20), TestSans(-21), TestSans(-20, 5), TestSans(-20)}) {
            TFontFace face = service.FindFace(TFontRequest{font.FaceName, font.Weight, font.Italic, font.CharSet});
            TFontSize size{font.Height, font.Width};
            EXPECT_EQ(measurer.CharAdvances(font, text), service.CharAdvances(face, size, text));
            // Prefilled with three values so that the equality with the two-element service answer
            // shows CharAdvancesInto replaces the vector's contents rather than appending to them.
            std::vector<int> into{1, 2, 3};
            measurer.CharAdvancesInto(font, u"aA", into);
            EXPECT_EQ(into, service.CharAdvances(face, size, u"aA"));
            EXPECT_EQ(measurer.GetTextMetrics(font).height, service.GetTextMetric(face, size).height);
        }
    }
}

TEST(FontServiceMeasurer, RecordedAdvancesAreTheServicesAdvances) {
    TSystemFontService service = FixtureService();
    TFontServiceMeasurer measurer(service);
    TEmfCanvas canvas(measurer, TEmfDevice{794, 1123, 96, 96});
    canvas.SetFont(TestSans(-20));
    canvas.TextOut(0, 0, "Aa");
    auto bytes = canvas.Finish();
    auto records = emf::DecodeAll(emf::ReadMetafile(bytes));
    auto text = std::find_if(records.begin(), records.end(),
                             [](const emf::Record& r) { return std::holds_alternative<emf::TextOut>(r); });
    ASSERT_NE(text, records.end());
    EXPECT_EQ(std::get<emf::TextOut>(*text).dx,
              (std::vector<std::int32_t>{12, 8}));  // 600 and 400 units of 1000 at 20 pixels
}

TEST(CanvasFont, TakesTheSettingsFontAsItsHandleWould) {
    TFont font;
    font.Name = "Courier New";
    font.Style = TFontStyles{true, true, false, true};
    font.Charset = EASTEUROPE_CHARSET;
    font.Pitch = TFontPitch::Fixed;
    // 12 points at 600 pixels per inch is 12 × 600 / 72 = 100 pixels, which the check below
    // expects as a Height of -100.
    font.SetPixelsPerInch(600);
    font.SetSize(12);
    TLogFont f = ToLogFont(font);
    EXPECT_EQ(f.FaceName, "Courier New");
    EXPECT_EQ(f.Height, -100);
    // The first style flag (bold) gives weight 700; the second (italic) and fourth (strike-out)
    // come through as set, and the third (underline) as clear.
    EXPECT_EQ(f.Weight, 700);
    EXPECT_TRUE(f.Italic);
    EXPECT_FALSE(f.Underline);
    EXPECT_TRUE(f.StrikeOut);
    // 238 is the number EASTEUROPE_CHARSET carries into the CharSet byte.
    EXPECT_EQ(f.CharSet, 238);
    // Fixed pitch is expected to become the value 1 in PitchAndFamily.
    EXPECT_EQ(f.PitchAndFamily, 1);
}

}  // namespace
}  // namespace sg
