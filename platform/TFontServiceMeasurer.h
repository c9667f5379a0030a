#pragma once

#include "platform/ITextMeasurer.h"
#include "platform/TFontMetrics.h"

#include <map>
#include <string>
#include <tuple>

namespace sg {

class IFontService;

// Text measurements from the font service, so that what a canvas records (advances, cells)
// agrees with what the engine and the PDF writer measure. Faces found for a LOGFONT are kept.
// A face the service cannot find throws FontError.
class TFontServiceMeasurer : public ITextMeasurer {
public:
    // The service must outlive the measurer.
    explicit TFontServiceMeasurer(IFontService& service) : service_(service) {}

    TTextMetric GetTextMetrics(const TLogFont& font) override;
    std::vector<int> CharAdvances(const TLogFont& font, std::u16string_view text) override;
    std::optional<TCharacterPlacement> GetCharacterPlacement(const TLogFont& font, std::u16string_view text) override;

private:
    const TFontFace& Face(const TLogFont& font);

    IFontService& service_;
    std::map<std::tuple<std::string, int, bool, int>, TFontFace> faces_;
};

}  // namespace sg
