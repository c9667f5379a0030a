#include "platform/fonts/GdiFontMetrics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sg {

namespace {

// MulDiv: a × b / c rounded to the nearest integer, halves away from zero.
long long MulDiv(long long a, long long b, long long c) {
    const long long product = a * b;
    const long long half = c / 2;
    return product >= 0 ? (product + half) / c : -((-product + half) / c);
}

int ClampPpem(long long ppem) { return static_cast<int>(std::clamp<long long>(ppem, 1, kMaxPixelsPerEm)); }

int UnitsPerEm(const TFontMetrics& m) { return std::max(1, m.unitsPerEm); }

// The cell of the design: usWinAscent + usWinDescent, or the em when a face leaves both 0.
long long DesignCell(const TFontMetrics& m) {
    const long long cell = static_cast<long long>(m.winAscent) + m.winDescent;
    return cell > 0 ? cell : UnitsPerEm(m);
}

int CellHeightAt(const TFontMetrics& m, int ppem) {
    if (static_cast<long long>(m.winAscent) + m.winDescent <= 0) return ppem;
    return ScaleFontUnits(m.winAscent, ppem, UnitsPerEm(m)) + ScaleFontUnits(m.winDescent, ppem, UnitsPerEm(m));
}

}  // namespace

int ScaleFontUnits(long long units, int ppem, int unitsPerEm) {
    return static_cast<int>(MulDiv(units, ppem, std::max(1, unitsPerEm)));
}

int LegacyAverageWidth(const std::function<int(char32_t)>& advanceOf) {
    static constexpr int kWeights[26] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3,  6, 35, 20,
                                         56, 56, 17, 4,  49,  56, 71, 31, 10, 18, 3, 18, 2};
    constexpr int kSpaceWeight = 166;
    const int space = advanceOf(U' ');
    if (space < 0) return 0;
    long long sum = static_cast<long long>(kSpaceWeight) * space;
    for (int i = 0; i < 26; ++i) {
        const int advance = advanceOf(static_cast<char32_t>(U'a' + i));
        if (advance < 0) return 0;
        sum += static_cast<long long>(kWeights[i]) * advance;
    }
    return static_cast<int>(sum / 1000);
}

// Height: a negative LOGFONT height is the em height in pixels. A positive one is the cell height
// (ascent + descent), so em = height × unitsPerEm / (usWinAscent + usWinDescent); as the cell is
// made of two rounded values, the em is then the largest whose rounded cell is not taller than
// asked. So the cell height of a font asked for by its em gives the same font back. Height 0 asks
// for the default cell of kDefaultCellHeight pixels.
// Width: 0 keeps the em square. Otherwise the face is stretched so that its average character
// width (OS/2 xAvgCharWidth) comes to the width asked for: ppemX = width × unitsPerEm / xAvg.
TFontScale ScaleForSize(const TFontMetrics& m, const TFontSize& size) {
    const int upm = UnitsPerEm(m);
    long long height = size.height == 0 ? kDefaultCellHeight : size.height;
    TFontScale scale;
    if (height < 0) {
        scale.ppemY = ClampPpem(-height);
    } else {
        height = std::min<long long>(height, 4LL * kMaxPixelsPerEm);
        scale.ppemY = ClampPpem(MulDiv(height, upm, DesignCell(m)));
        while (scale.ppemY < kMaxPixelsPerEm && CellHeightAt(m, scale.ppemY + 1) <= height) ++scale.ppemY;
        while (scale.ppemY > 1 && CellHeightAt(m, scale.ppemY) > height) --scale.ppemY;
    }
    if (size.width == 0 || m.avgCharWidth <= 0) {
        scale.ppemX = scale.ppemY;
    } else {
        const long long width = std::min<long long>(std::llabs(size.width), 4LL * kMaxPixelsPerEm);
        scale.ppemX = ClampPpem(MulDiv(width, upm, m.avgCharWidth));
    }
    return scale;
}

// tmAscent and tmDescent are usWinAscent and usWinDescent scaled, and the cell height is their
// sum; the internal leading is what the cell has above the em. The external leading is the line
// gap that hhea asks for beyond the Windows cell:
//   max(0, hhea.lineGap - ((usWinAscent + usWinDescent) - (hhea.ascender - hhea.descender))).
// tmAveCharWidth is OS/2 xAvgCharWidth scaled, tmMaxCharWidth hhea advanceWidthMax scaled, both
// horizontally. A bold or italic style the family lacks is reported as GDI reports its simulation
// (weight 700, italic), with no overhang.
TTextMetric MakeTextMetric(const TFontFace& face, const TFontScale& scale) {
    const TFontMetrics& m = face.metrics;
    const int upm = UnitsPerEm(m);
    TTextMetric tm;
    tm.ascent = ScaleFontUnits(m.winAscent, scale.ppemY, upm);
    tm.descent = ScaleFontUnits(m.winDescent, scale.ppemY, upm);
    tm.height = tm.ascent + tm.descent;
    tm.internalLeading = tm.height - scale.ppemY;
    const long long gap =
        static_cast<long long>(m.hheaLineGap) - ((static_cast<long long>(m.winAscent) + m.winDescent) -
                                                 (static_cast<long long>(m.hheaAscender) - m.hheaDescender));
    tm.externalLeading = std::max(0, ScaleFontUnits(gap, scale.ppemY, upm));
    tm.aveCharWidth = ScaleFontUnits(m.avgCharWidth, scale.ppemX, upm);
    tm.maxCharWidth = ScaleFontUnits(m.maxAdvanceWidth, scale.ppemX, upm);
    tm.weight = face.simulatedBold ? kBoldWeight : face.style.weight;
    tm.italic = face.style.italic || face.simulatedItalic;
    tm.firstChar = m.firstChar;
    tm.lastChar = m.lastChar;
    tm.fixedPitch = m.fixedPitch;
    tm.pitchAndFamily = (m.fixedPitch ? 0 : 1) | 2 | 4;
    tm.charset = face.charset;
    return tm;
}

// The typographic values (OS/2 sTypo*, sCapHeight, sxHeight, strikeout), the hhea ("Mac")
// values, the post underline and the head font box, scaled like the text metric: vertical values
// by ppemY, horizontal ones by ppemX. The italic angle is post.italicAngle in tenths of a degree.
TOutlineTextMetric MakeOutlineTextMetric(const TFontFace& face, const TFontScale& scale) {
    const TFontMetrics& m = face.metrics;
    const int upm = UnitsPerEm(m);
    const auto y = [&](long long v) { return ScaleFontUnits(v, scale.ppemY, upm); };
    const auto x = [&](long long v) { return ScaleFontUnits(v, scale.ppemX, upm); };
    TOutlineTextMetric otm;
    otm.textMetric = MakeTextMetric(face, scale);
    otm.emSquare = m.unitsPerEm;
    otm.ascent = y(m.typoAscender);
    otm.descent = y(m.typoDescender);
    otm.lineGap = y(m.typoLineGap);
    otm.capEmHeight = y(m.capHeight);
    otm.xHeight = y(m.xHeight);
    otm.italicAngle = static_cast<int>(std::nearbyint(m.italicAngle * 10.0));
    otm.fontBox[0] = x(m.xMin);
    otm.fontBox[1] = y(m.yMin);
    otm.fontBox[2] = x(m.xMax);
    otm.fontBox[3] = y(m.yMax);
    otm.macAscent = y(m.hheaAscender);
    otm.macDescent = y(m.hheaDescender);
    otm.macLineGap = y(m.hheaLineGap);
    otm.minimumPpem = m.lowestRecPpem;
    otm.underscoreSize = y(m.underlineThickness);
    otm.underscorePosition = y(m.underlinePosition);
    otm.strikeoutSize = y(m.strikeoutSize);
    otm.strikeoutPosition = y(m.strikeoutPosition);
    otm.fsSelection = m.fsSelection;
    otm.fsType = m.fsType;
    return otm;
}

}  // namespace sg
