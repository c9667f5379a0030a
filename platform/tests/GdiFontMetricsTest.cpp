#include "platform/fonts/GdiFontMetrics.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>

namespace sg {
namespace {

// The design metrics of Liberation Sans Regular (read with fontTools), as served for "Arial":
// the average width is Arial's own 904.
TFontFace ArialFace() {
    TFontFace face;
    face.name = "Arial";
    face.family = "Liberation Sans";
    face.style = {400, false};
    face.charset = 238;
    TFontMetrics& m = face.metrics;
    m.unitsPerEm = 2048;
    m.xMin = -1114;
    m.yMin = -621;
    m.xMax = 2666;
    m.yMax = 2007;
    m.hheaAscender = 1854;
    m.hheaDescender = -434;
    m.hheaLineGap = 67;
    m.maxAdvanceWidth = 2740;
    m.winAscent = 1854;
    m.winDescent = 434;
    m.typoAscender = 1491;
    m.typoDescender = -431;
    m.typoLineGap = 307;
    m.avgCharWidth = 904;
    m.capHeight = 1409;
    m.xHeight = 1082;
    m.strikeoutSize = 102;
    m.strikeoutPosition = 530;
    m.underlinePosition = -67;
    m.underlineThickness = 150;
    m.lowestRecPpem = 8;
    return face;
}

TEST(GdiFontMetrics, ScaleRoundsHalvesAwayFromZero) {
    EXPECT_EQ(ScaleFontUnits(1024, 1, 2048), 1);  // 0.5
    EXPECT_EQ(ScaleFontUnits(1023, 1, 2048), 0);
    EXPECT_EQ(ScaleFontUnits(-1024, 1, 2048), -1);
    EXPECT_EQ(ScaleFontUnits(-1023, 1, 2048), 0);
    EXPECT_EQ(ScaleFontUnits(1854, 16, 2048), 14);  // 14.48
    EXPECT_EQ(ScaleFontUnits(100, 10, 0), 1000);    // a zero em counts as 1 unit
}

TEST(GdiFontMetrics, NegativeHeightIsTheEmPositiveHeightTheCell) {
    const TFontMetrics m = ArialFace().metrics;
    struct Case {
        int height;
        int ppem;
    };
    const Case cases[] = {
        {-16, 16},
        {-1000, 1000},
        {-1, 1},
        {17, 16},  // 17 × 2048 / 2288 = 15.2, but the em of 16 has a cell of 14 + 3 as well
        {18, 16},  // the em of 17 has a cell of 15 + 4
        {19, 17},
        {14, 12},  // 12.5 rounds to 13, whose cell (12 + 3) exceeds 14: one pixel less
        {13, 11},  // the em of 12 has a cell of 11 + 3: one pixel too tall
        {0, 14},   // the default cell of 16 pixels: 13 + 3
        {1, 1},
        {INT_MIN, kMaxPixelsPerEm},
        {INT_MAX, kMaxPixelsPerEm},
    };
    for (const auto& c : cases) {
        const TFontScale s = ScaleForSize(m, {c.height, 0});
        EXPECT_EQ(s.ppemY, c.ppem) << "height " << c.height;
        EXPECT_EQ(s.ppemX, s.ppemY) << "height " << c.height;
    }
    // A positive height gives the largest em whose cell is not taller than asked, and the cell
    // height of a font asked for by its em gives a font of that very cell.
    for (int h = 2; h < 200; ++h) {
        const TFontScale s = ScaleForSize(m, {h, 0});
        EXPECT_LE(MakeTextMetric(ArialFace(), s).height, h) << h;
        EXPECT_GT(MakeTextMetric(ArialFace(), {s.ppemX + 1, s.ppemY + 1}).height, h) << h;
    }
    for (int em = 1; em < 200; ++em) {
        const int cell = MakeTextMetric(ArialFace(), {em, em}).height;
        const TFontScale s = ScaleForSize(m, {cell, 0});
        EXPECT_EQ(MakeTextMetric(ArialFace(), s).height, cell) << em;
        EXPECT_GE(s.ppemY, em) << em;
    }
}

TEST(GdiFontMetrics, WidthStretchesToTheAverageCharacterWidth) {
    const TFontFace face = ArialFace();
    const TFontScale natural = ScaleForSize(face.metrics, {-16, 0});
    EXPECT_EQ(MakeTextMetric(face, natural).aveCharWidth, 7);  // 904 × 16 / 2048 = 7.06
    for (int width : {3, 7, 14, 28, -14}) {
        const TFontScale s = ScaleForSize(face.metrics, {-16, width});
        EXPECT_EQ(s.ppemY, 16);
        EXPECT_EQ(MakeTextMetric(face, s).aveCharWidth, std::abs(width)) << width;
        EXPECT_EQ(MakeTextMetric(face, s).height, 17) << width;
    }
    EXPECT_EQ(ScaleForSize(face.metrics, {-16, 14}).ppemX, 32);  // 14 × 2048 / 904 = 31.7
    TFontMetrics noAverage = face.metrics;
    noAverage.avgCharWidth = 0;
    EXPECT_EQ(ScaleForSize(noAverage, {-16, 14}).ppemX, 16);
    EXPECT_EQ(ScaleForSize(face.metrics, {-16, INT_MIN}).ppemX, kMaxPixelsPerEm);
}

TEST(GdiFontMetrics, TextMetricOfArial) {
    const TFontFace face = ArialFace();
    const TTextMetric tm = MakeTextMetric(face, {16, 16});
    EXPECT_EQ(tm.ascent, 14);
    EXPECT_EQ(tm.descent, 3);
    EXPECT_EQ(tm.height, 17);
    EXPECT_EQ(tm.internalLeading, 1);
    EXPECT_EQ(tm.externalLeading, 1);  // hhea line gap 67: 0.52 pixels
    EXPECT_EQ(tm.aveCharWidth, 7);
    EXPECT_EQ(tm.maxCharWidth, 21);
    EXPECT_EQ(tm.weight, 400);
    EXPECT_FALSE(tm.italic);
    EXPECT_EQ(tm.pitchAndFamily, 1 | 2 | 4);  // variable pitch, vector, TrueType
    EXPECT_EQ(tm.charset, 238);

    const TTextMetric big = MakeTextMetric(face, {1000, 1000});
    EXPECT_EQ(big.ascent, 905);
    EXPECT_EQ(big.descent, 212);
    EXPECT_EQ(big.height, 1117);
    EXPECT_EQ(big.internalLeading, 117);
    EXPECT_EQ(big.externalLeading, 33);
    EXPECT_EQ(big.aveCharWidth, 441);
}

TEST(GdiFontMetrics, ExternalLeadingIsTheLineGapBeyondTheWindowsCell) {
    TFontFace face = ArialFace();
    TFontMetrics& m = face.metrics;
    m.hheaAscender = 1600;  // hhea cell 2034 is 254 units below the Windows cell of 2288
    m.hheaDescender = -434;
    m.hheaLineGap = 300;
    EXPECT_EQ(MakeTextMetric(face, {2048, 2048}).externalLeading, 46);
    m.hheaLineGap = 100;
    EXPECT_EQ(MakeTextMetric(face, {2048, 2048}).externalLeading, 0);
}

TEST(GdiFontMetrics, SimulatedStylesAndFixedPitch) {
    TFontFace face = ArialFace();
    face.simulatedBold = true;
    face.simulatedItalic = true;
    face.metrics.fixedPitch = true;
    const TTextMetric tm = MakeTextMetric(face, {16, 16});
    EXPECT_EQ(tm.weight, 700);
    EXPECT_TRUE(tm.italic);
    EXPECT_TRUE(tm.fixedPitch);
    EXPECT_EQ(tm.pitchAndFamily & 1, 0);  // GDI's "fixed pitch" bit is clear for a fixed pitch
}

TEST(GdiFontMetrics, OutlineMetricsInThousandthsOfAnEm) {
    TFontFace face = ArialFace();
    face.metrics.italicAngle = -12.0;
    const TOutlineTextMetric otm = MakeOutlineTextMetric(face, ScaleForSize(face.metrics, {-1000, 0}));
    EXPECT_EQ(otm.emSquare, 2048);
    EXPECT_EQ(otm.ascent, 728);
    EXPECT_EQ(otm.descent, -210);
    EXPECT_EQ(otm.lineGap, 150);
    EXPECT_EQ(otm.capEmHeight, 688);
    EXPECT_EQ(otm.xHeight, 528);
    EXPECT_EQ(otm.italicAngle, -120);
    const int box[4] = {-544, -303, 1302, 980};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(otm.fontBox[i], box[i]) << i;
    EXPECT_EQ(otm.macAscent, 905);
    EXPECT_EQ(otm.macDescent, -212);
    EXPECT_EQ(otm.underscorePosition, -33);
    EXPECT_EQ(otm.underscoreSize, 73);
    EXPECT_EQ(otm.strikeoutPosition, 259);
    EXPECT_EQ(otm.minimumPpem, 8);
    EXPECT_EQ(otm.textMetric.ascent, 905);

    face.metrics.italicAngle = -16.3330078125;  // Liberation Serif Italic
    EXPECT_EQ(MakeOutlineTextMetric(face, {1000, 1000}).italicAngle, -163);
}

TEST(GdiFontMetrics, LegacyAverageWidthWeighsTheLowerCaseLetters) {
    // Every letter and the space 500 wide: the weights add up to 1000.
    EXPECT_EQ(LegacyAverageWidth([](char32_t) { return 500; }), 500);
    // Liberation Sans Regular's advances of a-z and space give Arial's 904.
    const std::map<char32_t, int> arial = {
        {U' ', 569},  {U'a', 1139}, {U'b', 1139}, {U'c', 1024}, {U'd', 1139}, {U'e', 1139}, {U'f', 569},
        {U'g', 1139}, {U'h', 1139}, {U'i', 455},  {U'j', 455},  {U'k', 1024}, {U'l', 455},  {U'm', 1706},
        {U'n', 1139}, {U'o', 1139}, {U'p', 1139}, {U'q', 1139}, {U'r', 682},  {U's', 1024}, {U't', 569},
        {U'u', 1139}, {U'v', 1024}, {U'w', 1479}, {U'x', 1024}, {U'y', 1024}, {U'z', 1024}};
    EXPECT_EQ(LegacyAverageWidth([&](char32_t c) { return arial.at(c); }), 904);
    EXPECT_EQ(LegacyAverageWidth([](char32_t c) { return c == U'q' ? -1 : 500; }), 0);
}

}  // namespace
}  // namespace sg
