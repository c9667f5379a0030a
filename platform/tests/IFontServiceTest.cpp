#include "platform/fonts/IFontService.h"

#include "platform/fonts/FontError.h"
#include "platform/fonts/MarkComposition.h"

#include <gtest/gtest.h>

#include <map>

namespace sg {
namespace {

// A font service with made-up faces, as the tests of the service's users substitute it: every
// glyph is half an em wide, and the glyph of a character is its code (0 from U+1000 up).
class FakeFontService : public IFontService {
public:
    // family -> OS/2 code page range 1
    std::map<std::string, std::uint32_t> faces = {{"Zeta Sans", 0b11}, {"Alpha Cyrillic", 0b100}, {"Beta Latin", 0b1}};

    int DefaultCharset() const override { return 238; }
    TFontFace FindFace(const TFontRequest& request) override {
        auto found = faces.find(request.family);
        if (found == faces.end()) throw FontError("not installed", request.family);
        TFontFace face;
        face.name = face.family = request.family;
        face.metrics.unitsPerEm = 1000;
        face.metrics.winAscent = 800;
        face.metrics.winDescent = 200;
        face.metrics.avgCharWidth = 500;
        face.metrics.codePageRange1 = found->second;
        return face;
    }
    std::vector<std::string> Families() override { return {"Alpha Cyrillic", "Beta Latin", "Broken", "Zeta Sans"}; }
    std::vector<TFaceStyle> Styles(const std::string& family) override {
        if (family == "Broken" || faces.count(family) != 0) return {TFaceStyle{}};
        return {};
    }
    std::uint16_t GlyphIndex(const TFontFace&, char32_t ch) override {
        return ch < 0x1000 ? static_cast<std::uint16_t>(ch) : 0;
    }
    int GlyphAdvance(const TFontFace&, const TFontScale& scale, std::uint16_t glyph) override {
        return glyph == 0 ? scale.ppemX : scale.ppemX / 2;
    }
    TAbcWidth GlyphAbc(const TFontFace& face, const TFontScale& scale, std::uint16_t glyph) override {
        return {0, 0, GlyphAdvance(face, scale, glyph)};
    }
    std::vector<std::uint8_t> FontFile(const TFontFace&) override { return {}; }
    std::optional<std::vector<std::uint8_t>> FontTable(const TFontFace&, std::uint32_t) override {
        return std::nullopt;
    }
};

TEST(IFontService, MeasuresThroughAnySubstitutedService) {
    FakeFontService service;
    const TFontFace face = service.FindFace({"Zeta Sans"});
    const TFontSize size{-20, 0};
    // The character beyond U+1000 has no glyph: it measures as .notdef, a full em here.
    EXPECT_EQ(service.CharAdvances(face, size, u"ab\x1234"), (std::vector<int>{10, 10, 20}));
    EXPECT_EQ(service.CharAdvances(face, size, u"a\U0001F600b"), (std::vector<int>{10, 20, 0, 10}));
    // A lone surrogate is a character of its own, without a glyph.
    EXPECT_EQ(service.CharAdvances(face, size,
                                   u"\xD800"
                                   "a"),
              (std::vector<int>{20, 10}));
    EXPECT_EQ(service.GetTextExtent(face, size, u"abc"), (TTextExtent{30, 20}));
    EXPECT_EQ(service.GetTextExtent(face, {-20, 1000}, u"abc"), (TTextExtent{3000, 20}));
    EXPECT_EQ(service.GetTextMetric(face, {40, 0}).height, 40);
    EXPECT_EQ(service.GetCharAbc(face, size, U'x'), (TAbcWidth{0, 0, 10}));
}

TEST(IFontService, CombiningMarksBecomeTheGlyphsTheyComposeTo) {
    EXPECT_EQ(ComposeMark(u'e', 0x301), u'\u00E9');
    EXPECT_EQ(ComposeMark(u'c', 0x30C), u'\u010D');
    EXPECT_EQ(ComposeMark(u'\u00E9', 0x301), 0);  // nothing composes further
    EXPECT_EQ(ComposeMark(u'x', 0x301), 0);
    EXPECT_EQ(ComposeMark(u'e', u'a'), 0);  // not a mark

    FakeFontService service;  // glyphs below U+1000 only
    const TFontFace face = service.FindFace({"Zeta Sans"});
    const TFontSize size{-20, 0};
    struct Case {
        std::u16string text;
        std::vector<std::uint16_t> glyphs;
    };
    const Case cases[] = {
        {u"Cafe\u0301", {'C', 'a', 'f', 0xE9}},
        // Marks compose one by one: e + macron is U+0113; + acute would be U+1E17, which the face
        // lacks, so the acute keeps its own glyph.
        {u"e\u0304\u0301", {0x113, 0x301}},
        {u"x\u0301", {'x', 0x301}},  // no such character
        {u"\u0301a", {0x301, 'a'}},  // a mark with nothing before it
        {u"a\U0001F600", {'a', 0}},  // a pair is one character
    };
    for (const Case& c : cases) {
        const TCharacterPlacement placed = service.GetCharacterPlacement(face, size, c.text);
        EXPECT_EQ(placed.Glyphs, c.glyphs);
        EXPECT_EQ(placed.Advances.size(), c.glyphs.size());
    }
    EXPECT_EQ(service.GetCharacterPlacement(face, size, u"\U0001F600").Advances, (std::vector<int>{20}));
}

TEST(IFontService, CharsetLookupsFollowTheListedOrder) {
    FakeFontService service;
    EXPECT_EQ(service.FamilyForCharset(204), "Alpha Cyrillic");
    EXPECT_EQ(service.FamilyForCharset(0), "Beta Latin");
    EXPECT_EQ(service.FamilyForCharset(DEFAULT_CHARSET), "Zeta Sans");  // 238
    EXPECT_EQ(service.FamilyForCharset(128), "");
    // A listed face that cannot be opened serves no charset.
    EXPECT_FALSE(service.FamilySupportsCharset("Broken", 0));
    EXPECT_FALSE(service.FamilySupportsCharset("Gamma", 0));
}

}  // namespace
}  // namespace sg
