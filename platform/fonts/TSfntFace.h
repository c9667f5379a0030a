#pragma once

#include "platform/fonts/TFontMetrics.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sg {

// One face of an sfnt font file, opened with FreeType, and what the font service reads from it.
// Not thread-safe: the service serialises every use.
class TSfntFace {
public:
    // Opens face `index` of a file (UTF-8 path). Throws FontError when FreeType cannot read it.
    TSfntFace(FT_Library library, const std::string& path, int index);
    ~TSfntFace();
    TSfntFace(const TSfntFace&) = delete;
    TSfntFace& operator=(const TSfntFace&) = delete;

    // An sfnt face whose glyphs are TrueType outlines: it has 'glyf' and 'loca'.
    bool HasTrueTypeOutlines() const;
    // The bytes of a table; tag 0 gives the whole font file. nullopt when there is no such table.
    std::optional<std::vector<std::uint8_t>> Table(std::uint32_t tag) const;

    // The family name GDI lists the face under: the name table's font family (name ID 1),
    // preferring the Windows US English record, as Windows-1250 text; empty when no record can
    // be written in Windows-1250.
    std::string FamilyName() const;
    // Weight from OS/2 usWeightClass, italic from fsSelection or the head mac style.
    TFaceStyle Style() const;
    TFontMetrics Metrics() const;

    // The glyph of a Unicode character, 0 when none. A symbol-encoded face also maps the codes
    // 0-255 through its U+F000 page, as Windows does.
    std::uint16_t GlyphIndex(char32_t ch) const;
    // The advance of a character in font units; -1 when the face has no glyph for it.
    int DesignAdvance(char32_t ch) const;
    // The hinted advance and ABC widths of a glyph at a scale, in whole pixels. Throws FontError
    // for a glyph outside the face or one FreeType cannot load.
    int HintedAdvance(const TFontScale& scale, std::uint16_t glyph);
    TAbcWidth HintedAbc(const TFontScale& scale, std::uint16_t glyph);

private:
    void LoadHinted(const TFontScale& scale, std::uint16_t glyph);

    FT_Face face_ = nullptr;
    std::string path_;
    TFontScale size_;
    bool unicodeCmap_ = false;
    bool symbolCmap_ = false;
};

}  // namespace sg
