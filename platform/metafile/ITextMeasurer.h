#pragma once

#include "platform/fonts/TFontMetrics.h"
#include "platform/metafile/CanvasTypes.h"

#include <optional>
#include <string_view>
#include <vector>

namespace sg {

// Where a canvas gets its text measurements: the metrics of a font and the advance of every
// character, in the font's own units (a LOGFONT's sizes are pixels of the device measured for).
// The font service answers these for the system; tests use fixed metrics.
class ITextMeasurer {
public:
    virtual ~ITextMeasurer() = default;

    virtual TTextMetric GetTextMetrics(const TLogFont& font) = 0;
    // One advance per UTF-16 code unit, as EMR_EXTTEXTOUTW's advances are.
    virtual std::vector<int> CharAdvances(const TLogFont& font, std::u16string_view text) = 0;
    // The same into a vector the caller keeps, so that text drawn character by character does
    // not allocate for each one.
    virtual void CharAdvancesInto(const TLogFont& font, std::u16string_view text, std::vector<int>& advances) {
        advances = CharAdvances(font, text);
    }
    // GetCharacterPlacement with diacritics composed (see IFontService); nullopt when the
    // measurer cannot place glyphs, which leaves a text as it is.
    virtual std::optional<TCharacterPlacement> GetCharacterPlacement(const TLogFont&, std::u16string_view) {
        return std::nullopt;
    }

protected:
    ITextMeasurer() = default;
    ITextMeasurer(const ITextMeasurer&) = default;
    ITextMeasurer& operator=(const ITextMeasurer&) = default;
};

}  // namespace sg
