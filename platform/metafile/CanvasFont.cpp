/*
 * Converts a TFont into the TLogFont a canvas takes. Fields not set here keep TLogFont's defaults.
 */
#include "platform/metafile/CanvasFont.h"

namespace sg {

TLogFont ToLogFont(const TFont& font) {
    TLogFont f;
    f.FaceName = font.Name;
    f.Height = font.Height();
    f.Weight = font.Style.Bold ? 700 : 400;
    f.Italic = font.Style.Italic;
    f.Underline = font.Style.Underline;
    f.StrikeOut = font.Style.StrikeOut;
    f.CharSet = static_cast<std::uint8_t>(font.Charset);
    // Each pitch maps to the GDI value named beside it.
    switch (font.Pitch) {
    case TFontPitch::Default:
        f.PitchAndFamily = 0;
        break;  // DEFAULT_PITCH
    case TFontPitch::Fixed:
        f.PitchAndFamily = 1;
        break;  // FIXED_PITCH
    case TFontPitch::Variable:
        f.PitchAndFamily = 2;
        break;  // VARIABLE_PITCH
    }
    return f;
}

}  // namespace sg
