/*
 * Checks the table of the 14 standard PDF fonts that GetStandardFontMetrics returns by index. It
 * covers index order against kBaseFonts, rejection of indexes outside 0..13, per-code widths and
 * positionAscent. It also checks descriptor values and flags that must agree with each font's name
 * and fixedPitch field.
 */
#include "pdfwriter/fonts/TStandardFontMetrics.h"

#include "base/SpoolgateError.h"

#include <gtest/gtest.h>

#include <string>

namespace sg {
namespace {

// Expected base font names in index order: four variants each of Helvetica, Times and Courier,
// then Symbol and ZapfDingbats.
const char* const kBaseFonts[kStandardFontCount] = {
    "Helvetica",   "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
    "Times-Roman", "Times-Bold",     "Times-Italic",      "Times-BoldItalic",
    "Courier",     "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique",
    "Symbol",      "ZapfDingbats"};

TEST(TStandardFontMetrics, IndexOrderAndRange) {
    for (int i = 0; i < kStandardFontCount; ++i) EXPECT_STREQ(GetStandardFontMetrics(i).baseFont, kBaseFonts[i]) << i;
    EXPECT_THROW(GetStandardFontMetrics(-1), SpoolgateError);
    // 14 is one past the last index, so both ends out of range throw SpoolgateError.
    EXPECT_THROW(GetStandardFontMetrics(14), SpoolgateError);
}

TEST(TStandardFontMetrics, CourierIsSixHundredEverywhereButTheControlCodes) {
    // Indexes 8 to 11 are the four Courier faces.
    for (int i = 8; i <= 11; ++i) {
        const auto& font = GetStandardFontMetrics(i);
        EXPECT_TRUE(font.fixedPitch);
        EXPECT_EQ(font.widths[0], 600) << font.baseFont;
        // Codes 1 to 31 must have width 0, while code 0 keeps 600 like codes 32 to 255.
        for (int code = 1; code < 32; ++code) EXPECT_EQ(font.widths[code], 0) << code;
        for (int code = 32; code < 256; ++code) EXPECT_EQ(font.widths[code], 600) << font.baseFont << " code " << code;
    }
}

TEST(TStandardFontMetrics, PublishedWidthsOfKnownCharacters) {
    struct Case {
        int font;
        int code;
        int width;
    };
    // Font indexes follow kBaseFonts, so 0 is Helvetica, 4 Times-Roman, 12 Symbol and 13
    // ZapfDingbats. In Helvetica and Symbol, code 0 expects the same width as the space.
    const Case cases[] = {
        {0, 'a', 556},  {0, ' ', 278},  {0, 0, 278},     {0, 'W', 944},   {0, 0x27, 191}, {0, 128, 558},
        {0, 129, 350},  {0, 157, 350},  {0, 127, 350},   {0, 0xAF, 333},  {0, 0xB1, 584}, {0, 0xB5, 556},
        {0, 0xB7, 278}, {0, 0xF7, 584},  // not Arial's widths
        {1, 'a', 556},  {1, 'b', 611},  {4, 'a', 444},   {4, 0, 250},     {4, 128, 500},  {4, 141, 350},
        {5, 'a', 500},  {6, 'a', 500},  {7, 'W', 889},   {4, 0x8A, 556},  {12, 'a', 631}, {12, ' ', 250},
        {12, 0, 250},   {12, 128, 0},   {12, 0xA0, 750}, {13, 0x21, 974}, {13, ' ', 278}, {13, 0x80, 390},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetStandardFontMetrics(c.font).widths[c.code], c.width)
            << GetStandardFontMetrics(c.font).baseFont << " code " << c.code;
}

TEST(TStandardFontMetrics, PositionAscentFollowsEachFamilysOwnDesign) {
    // Times is the taller face; Courier's ascender is the shorter one.
    const int expected[kStandardFontCount] = {728, 728, 728, 728, 693, 677, 694, 677, 613, 633, 613, 633, 1000, 1000};
    for (int i = 0; i < kStandardFontCount; ++i)
        EXPECT_EQ(GetStandardFontMetrics(i).positionAscent, expected[i]) << kBaseFonts[i];
}

TEST(TStandardFontMetrics, DescriptorValuesAreSound) {
    for (int i = 0; i < kStandardFontCount; ++i) {
        const auto& f = GetStandardFontMetrics(i);
        const std::string name = f.baseFont;
        EXPECT_GT(f.ascent, 0) << name;
        EXPECT_LT(f.descent, 0) << name;
        EXPECT_LT(f.fontBox[0], f.fontBox[2]) << name;
        EXPECT_LT(f.fontBox[1], f.fontBox[3]) << name;
        // The box must reach down to the descent and up to the cap height.
        EXPECT_LE(f.fontBox[1], f.descent) << name;
        EXPECT_GE(f.fontBox[3], f.capHeight) << name;
        // Italic is judged from the name and must match both the italic flag and a negative italic
        // angle.
        const bool italic = name.find("Oblique") != std::string::npos || name.find("Italic") != std::string::npos;
        EXPECT_EQ((f.flags & kFontFlagItalic) != 0, italic) << name;
        EXPECT_EQ(f.italicAngle < 0, italic) << name;
        EXPECT_EQ((f.flags & kFontFlagFixedPitch) != 0, f.fixedPitch) << name;
        // Only indexes 12 and 13 are symbolic, every other face is nonsymbolic, and only the Times
        // faces at 4 to 7 are serif.
        EXPECT_EQ((f.flags & kFontFlagSymbolic) != 0, i >= 12) << name;
        EXPECT_EQ((f.flags & kFontFlagNonsymbolic) != 0, i < 12) << name;
        EXPECT_EQ((f.flags & kFontFlagSerif) != 0, i >= 4 && i <= 7) << name;
    }
}

}  // namespace
}  // namespace sg
