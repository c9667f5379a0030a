/*
 * Measures text without any real font, deriving the metrics from a LOGFONT's height and width
 * alone. Every character gets the same advance.
 */
#include "platform/FixedTextMeasurer.h"

#include <cstdlib>

namespace sg {

TTextMetrics TFixedTextMeasurer::GetTextMetrics(const TLogFont& font) {
    int cell, em;
    // A negative height is the em size, and the cell is 1.2 times that. Height -10 gives em 10,
    // cell 12, ascent 9, descent 3, leading 2 and width 5. A positive height is the cell, with em
    // = cell - cell/6. Zero falls back to a 16-unit cell.
    if (font.Height < 0) {
        em = -font.Height;
        cell = em + em / 5;
    } else {
        cell = font.Height == 0 ? 16 : font.Height;
        em = cell - cell / 6;
    }
    TTextMetrics m;
    m.Height = cell;
    m.Ascent = cell * 4 / 5;
    m.Descent = cell - m.Ascent;
    m.InternalLeading = cell - em;
    m.AveCharWidth = font.Width != 0 ? std::abs(font.Width) : (em + 1) / 2;
    m.MaxCharWidth = m.AveCharWidth;
    return m;
}

std::vector<int> TFixedTextMeasurer::CharAdvances(const TLogFont& font, std::u16string_view text) {
    return std::vector<int>(text.size(), GetTextMetrics(font).AveCharWidth);
}

}  // namespace sg
