/*
 * Answers text measurements by asking the font service. The face is looked up once for each face
 * name, weight, italic flag and charset, and kept in faces_ for later calls.
 */
#include "platform/FontServiceMeasurer.h"

#include "platform/FontService.h"

namespace sg {

const FontFace& TFontServiceMeasurer::Face(const TLogFont& font) {
    // Size is not part of the key, because height and width are passed to the service with each
    // call.
    auto key = std::make_tuple(font.FaceName, font.Weight, font.Italic, static_cast<int>(font.CharSet));
    auto it = faces_.find(key);
    if (it == faces_.end())
        it = faces_.emplace(key, service_.FindFace(FontRequest{font.FaceName, font.Weight, font.Italic, font.CharSet})).first;
    return it->second;
}

TextMetric TFontServiceMeasurer::GetTextMetrics(const TLogFont& font) {
    return service_.GetTextMetric(Face(font), FontSize{font.Height, font.Width});
}

std::vector<int> TFontServiceMeasurer::CharAdvances(const TLogFont& font, std::u16string_view text) {
    return service_.CharAdvances(Face(font), FontSize{font.Height, font.Width}, text);
}

std::optional<CharacterPlacement> TFontServiceMeasurer::GetCharacterPlacement(const TLogFont& font,
                                                                             std::u16string_view text) {
    return service_.GetCharacterPlacement(Face(font), FontSize{font.Height, font.Width}, text);
}

}  // namespace sg
