#pragma once

#include "platform/metafile/ITextMeasurer.h"

namespace sg::test {

// Metrics that follow from the LOGFONT alone, for tests: every character is as wide as the
// average width (the asked-for width, else half the em rounded up); a cell height of h has an
// internal leading of h / 6, an em height of e a leading of e / 5; the ascent is four fifths of
// the cell. A height of 0 stands for a cell of 16.
class FixedTextMeasurer : public ITextMeasurer {
public:
    TTextMetric GetTextMetrics(const TLogFont& font) override;
    std::vector<int> CharAdvances(const TLogFont& font, std::u16string_view text) override;
};

}  // namespace sg::test
