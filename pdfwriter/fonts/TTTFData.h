#pragma once

#include "base/drawing/TFontStyles.h"
#include "pdfwriter/fonts/TTrueTypeFont.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sg {

// The data behind a Type0 (Identity-H) PDF font: glyph indexes and widths of the font's
// characters for the page's text, and at the end of the document the /W array, the ToUnicode
// CMap and the embedded font program. The program keeps every glyph index of the font, so that
// glyph indexes serve as CIDs, and empties the glyphs that were not used.
//
// Widths are in thousandths of the em, truncated; a fixed-pitch font (post.isFixedPitch) gives
// every glyph the first advance width of 'hmtx'.
class TTTFData {
public:
    // One character code of the font's Windows Unicode cmap.
    struct Entry {
        std::uint16_t code;
        std::uint16_t glyph;
        std::uint16_t width;
        bool used;
    };

    // The charset and style are kept for the font object, not used here. Throws FontFormatError
    // when the font's cmap has no usable code at all.
    TTTFData(TTrueTypeFont font, std::string faceName, std::uint8_t charset, TFontStyles style);

    const TTrueTypeFont& Font() const { return font_; }
    const std::string& FaceName() const { return faceName_; }
    const TFontStyles& Style() const { return style_; }
    std::uint8_t Charset() const { return charset_; }
    bool FixedPitch() const { return fixedPitch_; }
    // Every code of the font, ascending.
    const std::vector<Entry>& GlyphMap() const { return map_; }

    // The width of a code's glyph. A code the font does not map gets the width of glyph 0, the
    // glyph that draws a missing character.
    std::uint16_t GetWidth(std::uint16_t code) const;
    // The glyph of a code, marked used: glyph 0 for a code the font does not map.
    std::uint16_t GetGlyph(std::uint16_t code);
    // The first code that maps to a glyph; nothing when no code does (shaped glyphs).
    std::optional<Entry> FindByGlyph(std::uint16_t glyph) const;
    // The width of any glyph of the font.
    std::uint16_t GlyphWidth(std::uint16_t glyph) const;
    // Marks a glyph used that text shaping chose rather than a code: its outline goes into the
    // program, its width into /W, and `text` (UTF-16) into the ToUnicode CMap when no code maps
    // to it. Glyph indexes the font does not have are ignored.
    void UseGlyph(std::uint16_t glyph, std::u16string_view text = {});

    // "[3[278]36[667]]": each used glyph once with its width, in code order, then glyphs used
    // without a code in glyph order.
    std::string GetWidthsArray() const;
    // The ToUnicode CMap as 8-bit text with CR line ends; `name` names the CMap.
    std::string WriteToUnicode(std::string_view name) const;
    // The embedded font program.
    std::vector<std::uint8_t> WriteFontFile() const;

    // The glyphs that go into the program before composites add theirs, ascending.
    std::vector<std::uint16_t> UsedGlyphs() const;

private:
    struct UsedGlyph {
        std::uint16_t glyph;
        std::uint16_t width;
        std::u16string text;  // what it stands for; empty when unknown
    };

    void BuildGlyphMap();
    // Used glyphs in output order. With fewer than two, the quotation mark's glyph joins them so
    // that the program never holds a single glyph.
    std::vector<UsedGlyph> CollectUsed() const;
    std::vector<bool> PrepareSubset() const;
    std::vector<std::uint8_t> WriteSubset(const std::vector<bool>& keep) const;
    const Entry* FindCode(std::uint16_t code) const;

    TTrueTypeFont font_;
    std::string faceName_;
    std::uint8_t charset_;
    TFontStyles style_;
    bool fixedPitch_;
    std::vector<Entry> map_;
    // Where the codes below kDirectCodes stand in map_ (-1: not there): text asks for every
    // character it shows, and most are in the first pages of the character set.
    static constexpr std::uint16_t kDirectCodes = 0x800;
    std::vector<std::int32_t> direct_;
    std::map<std::uint16_t, std::u16string> directGlyphs_;  // used without a code
};

}  // namespace sg
