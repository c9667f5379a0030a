#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sg {

class TTrueTypeFont;

// One component of a composite glyph: the glyph it draws and where its 16-bit glyph index
// stands in the composite's data (so that a subset can renumber it).
struct TGlyphComponent {
    std::uint16_t glyph;
    std::size_t indexOffset;
};

// True for a glyph whose numberOfContours is negative: an outline built from other glyphs.
bool IsCompositeGlyph(std::span<const std::uint8_t> glyphData);

// The components of a composite glyph, in order; none for a simple or empty glyph. Throws
// FontFormatError when a component record runs past the glyph's data or names a glyph the font
// does not have.
std::vector<TGlyphComponent> CompositeComponents(const TTrueTypeFont& font, std::uint16_t glyph);

// Marks, in `used` (one flag a glyph of the font), every glyph that a used composite draws,
// however deep the nesting. Throws FontFormatError when composites refer to each other in a
// loop, which a renderer would follow forever.
void MarkComponentGlyphs(const TTrueTypeFont& font, std::vector<bool>& used);

}  // namespace sg
