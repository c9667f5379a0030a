#pragma once

#include "platform/FontMetrics.h"
#include "platform/TextMeasurer.h"

#include <map>
#include <string>
#include <tuple>

namespace sg {

class FontService;

// Text measurements from the font service, so that what a canvas records (advances, cells)
// agrees with what the engine and the PDF writer measure. Faces found for a LOGFONT are kept.
// A face the service cannot find throws FontError.
class TFontServiceMeasurer : public TTextMeasurer {
public:
    // The service must outlive the measurer.
    explicit TFontServiceMeasurer(FontService& service) : service_(service) {}

    TextMetric GetTextMetrics(const TLogFont& font) override;
    std::vector<int> CharAdvances(const TLogFont& font, std::u16string_view text) override;
    std::optional<CharacterPlacement> GetCharacterPlacement(const TLogFont& font, std::u16string_view text) override;

private:
    const FontFace& Face(const TLogFont& font);

    FontService& service_;
    std::map<std::tuple<std::string, int, bool, int>, FontFace> faces_;
};

}  // namespace sg
