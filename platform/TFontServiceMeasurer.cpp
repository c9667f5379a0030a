/*
 * Answers each measurement by resolving the LOGFONT to a face once, through Face, and handing that
 * face with the LOGFONT's height and width to the font service, which does the scaling. Faces
 * found stay in faces_ for the measurer's whole life.
 */
#include "platform/TFontServiceMeasurer.h"

#include "platform/IFontService.h"

namespace sg {

const TFontFace& TFontServiceMeasurer::Face(const TLogFont& font) {
    // The key holds only what picks a face; height and width are left out, so every size of one
    // font shares one face. Names compare byte for byte here, so "Arial" and "arial" are two
    // entries.
    auto key = std::make_tuple(font.FaceName, font.Weight, font.Italic, static_cast<int>(font.CharSet));
    auto it = faces_.find(key);
    // If FindFace throws, nothing is stored, so the next call for that font asks the service
    // again.
    if (it == faces_.end())
        it = faces_.emplace(key, service_.FindFace(TFontRequest{font.FaceName, font.Weight, font.Italic, font.CharSet}))
                 .first;
    // A reference into a std::map stays valid while later faces are added.
    return it->second;
}

TTextMetric TFontServiceMeasurer::GetTextMetrics(const TLogFont& font) {
    return service_.GetTextMetric(Face(font), TFontSize{font.Height, font.Width});
}

std::vector<int> TFontServiceMeasurer::CharAdvances(const TLogFont& font, std::u16string_view text) {
    return service_.CharAdvances(Face(font), TFontSize{font.Height, font.Width}, text);
}

std::optional<TCharacterPlacement> TFontServiceMeasurer::GetCharacterPlacement(const TLogFont& font,
                                                                               std::u16string_view text) {
    return service_.GetCharacterPlacement(Face(font), TFontSize{font.Height, font.Width}, text);
}

}  // namespace sg
