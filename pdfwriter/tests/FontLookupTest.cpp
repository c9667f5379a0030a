/*
 * Tests font lookups against hand-built font lists. FontTest takes a list, a name and a style and
 * is expected to rewrite both to a TrueType face from the list, relaxing the style step by step.
 * IsTrueType and GetFontByCharset answer by family name and by charset. Face builds each list
 * entry so that a case only states what differs.
 */
#include "pdfwriter/fonts/FontLookup.h"

#include <gtest/gtest.h>

namespace sg {
namespace {

TEnumeratedFont Face(const char* family, bool bold, bool italic, bool trueType = true,
                     std::vector<std::uint8_t> charsets = {0, 238}) {
    // The fields go in the order family, TrueType flag, bold, italic, charsets.
    return {family, trueType, bold, italic, std::move(charsets)};
}

TEST(FontTest, RelaxesTheStyleStepByStep) {
    const std::vector<TEnumeratedFont> regularAndItalic = {Face("Liberation Sans", false, true),
                                                           Face("Liberation Sans", false, false)};
    const std::vector<TEnumeratedFont> boldOnly = {Face("Liberation Serif", true, false)};
    const std::vector<TEnumeratedFont> bitmapOnly = {Face("Fixedsys", false, false, false)};
    struct Case {
        const std::vector<TEnumeratedFont>* fonts;
        TFontStyles style;
        bool found;
        TFontStyles resultStyle;
        const char* resultName;
    };
    // Designated initializers leave every other style bit false, so plain has no bits set.
    const TFontStyles plain, B{.Bold = true}, I{.Italic = true}, BI{.Bold = true, .Italic = true},
        BU{.Bold = true, .Underline = true}, U{.Underline = true};
    // When no face fits the style, italic goes first and then bold. If nothing fits even then, the
    // first font's style is taken. Bits other than bold and italic are never touched.
    const Case cases[] = {
        {&regularAndItalic, BI, true, plain, "Liberation Sans"},  // no bold: italic, then bold dropped
        {&regularAndItalic, I, true, I, "Liberation Sans"},       // found at once
        {&regularAndItalic, BU, true, U, "Liberation Sans"},      // other bits stay
        {&boldOnly, plain, true, B, "Liberation Serif"},          // the first font's style
        {&boldOnly, I, true, B, "Liberation Serif"},
        {&bitmapOnly, B, false, B, "asked"},  // no TrueType font: style kept
    };
    for (const auto& c : cases) {
        // Each case starts from the name "asked", so the check on name shows whether FontTest put
        // the list's family in its place.
        std::string name = "asked";
        TFontStyles style = c.style;
        EXPECT_EQ(FontTest(*c.fonts, name, style), c.found);
        EXPECT_EQ(style, c.resultStyle) << "asked bold " << c.style.Bold << " italic " << c.style.Italic;
        EXPECT_EQ(name, c.resultName);
    }
}

TEST(FontTest, TrueTypeAndCharsetLookups) {
    const std::vector<TEnumeratedFont> fonts = {
        Face("Bitmap Sans", false, false, false, {238}),
        Face("Western Only", false, false, true, {0}),
        Face("A Family Name Longer Than Thirty-One Characters", false, false, true, {0, 238, 204}),
    };
    EXPECT_FALSE(IsTrueType(fonts, "Bitmap Sans"));
    EXPECT_FALSE(IsTrueType({}, "Anything"));
    // subspan(1) leaves out the bitmap face. An empty name matches no family.
    EXPECT_FALSE(IsTrueType(std::span(fonts).subspan(1), ""));
    EXPECT_TRUE(IsTrueType(std::span(fonts).subspan(1), "Western Only"));
    EXPECT_EQ(GetFontByCharset(fonts, 0, 238), "Western Only");
    // The result is capped at 31 characters: "A Family Name Longer Than Thirt" is exactly 31 long.
    EXPECT_EQ(GetFontByCharset(fonts, 238, 238), "A Family Name Longer Than Thirt");
    EXPECT_EQ(GetFontByCharset(fonts, 1, 204), "A Family Name Longer Than Thirt");
    // When no face fits, the result is an empty name.
    EXPECT_EQ(GetFontByCharset(fonts, 161, 238), "");
}

}  // namespace
}  // namespace sg
