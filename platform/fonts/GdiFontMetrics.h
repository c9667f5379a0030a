#pragma once

#include "platform/fonts/TFontMetrics.h"

#include <functional>

namespace sg {

// How GDI turns a face's design metrics into the numbers it answers for a font of a given size.
// Every measurement of text in the system goes through these formulas, so that the engine, the
// metafile recorder and the PDF writer agree to the pixel.

// The largest pixels per em the service measures at; larger sizes are clamped to it.
inline constexpr int kMaxPixelsPerEm = 16384;
// The cell height GDI gives a font whose LOGFONT height is 0 (the system font's cell at 96 dpi).
inline constexpr int kDefaultCellHeight = 16;

// units × ppem / unitsPerEm, rounded to the nearest pixel with halves away from zero: the
// rasteriser's fixed-point scaling.
int ScaleFontUnits(long long units, int ppem, int unitsPerEm);

// The average character width that OS/2 tables before version 3 hold, and so the fonts Windows
// ships: the advances of 'a' to 'z' and the space, weighted by their frequency in English text
// (OpenType, OS/2 xAvgCharWidth), summed, divided by 1000 and truncated. advanceOf gives a
// character's advance in font units, negative when the face lacks it; then the answer is 0.
int LegacyAverageWidth(const std::function<int(char32_t)>& advanceOf);

// The pixels per em of a LOGFONT height and width for a face.
TFontScale ScaleForSize(const TFontMetrics& metrics, const TFontSize& size);

// GetTextMetrics of the face at a scale.
TTextMetric MakeTextMetric(const TFontFace& face, const TFontScale& scale);

// GetOutlineTextMetrics of the face at a scale.
TOutlineTextMetric MakeOutlineTextMetric(const TFontFace& face, const TFontScale& scale);

}  // namespace sg
