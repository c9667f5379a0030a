/*
 * Derives every metric from the font alone. A negative height is the em: -16 gives em 16, cell
 * 16+3=19, ascent 15 and descent 4. A positive height is the cell: 18 gives em 18-3=15.
 */
#include "testsupport/FixedTextMeasurer.h"

#include <cstdlib>

namespace sg::test {

TTextMetric FixedTextMeasurer::GetTextMetrics(const TLogFont& font) {
    int cell, em;
    if (font.Height < 0) {
        em = -font.Height;
        cell = em + em / 5;
    } else {
        cell = font.Height == 0 ? 16 : font.Height;
        em = cell - cell / 6;
    }
    TTextMetric m;
    m.height = cell;
    m.ascent = cell * 4 / 5;
    m.descent = cell - m.ascent;
    m.internalLeading = cell - em;
    m.aveCharWidth = font.Width != 0 ? std::abs(font.Width) : (em + 1) / 2;
    m.maxCharWidth = m.aveCharWidth;
    m.weight = font.Weight;
    m.italic = font.Italic;
    m.charset = font.CharSet;
    m.fixedPitch = true;
    return m;
}

std::vector<int> FixedTextMeasurer::CharAdvances(const TLogFont& font, std::u16string_view text) {
    // Every advance is the same average width, one per UTF-16 unit; em 16 with Width 0 gives
    // (16+1)/2=8.
    return std::vector<int>(text.size(), GetTextMetrics(font).aveCharWidth);
}

}  // namespace sg::test
