#pragma once

#include "base/drawing/TFontStyles.h"
#include "pdfwriter/fonts/TTrueTypeFont.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sg {

// The font program of a simple (WinAnsi) TrueType PDF font: only the glyphs of the characters
// used, renumbered from 3 in the font's glyph order (0 to 2 are empty; the space maps to 2),
// components of composite glyphs included and renumbered alike, with a 'cmap' of a Macintosh
// format 0 subtable (Windows-1252 codes) and a Windows format 4 subtable (their Unicode values).
// The 'name' table carries the font's own names, 'post' (version 3) its italic angle, underline
// and pitch. Glyphs reached only through composites, or characters outside Windows-1252, are in
// 'glyf' but in neither subtable. A font without 'cvt ', 'fpgm' or 'prep' gives a program without
// them.
class TAnsiFontSubset {
public:
    // The style names the subset when the font has no 'name' table.
    TAnsiFontSubset(const TTrueTypeFont& font, std::string faceName, TFontStyles style);

    // The program for the given characters (Unicode values, ascending); empty for none. A font
    // whose face is Marlett is returned whole.
    std::vector<std::uint8_t> MakeSubset(std::span<const std::uint16_t> codes);

private:
    struct CodeEntry {
        std::uint8_t code;  // Windows-1252
        std::uint16_t unicode;
        std::uint16_t newGlyph;
    };

    void MarkChar(std::uint16_t code);
    void PrepareSubset();
    std::vector<CodeEntry> MakeEntries() const;
    std::vector<std::uint8_t> WriteSubset() const;
    std::vector<std::uint8_t> BuildCmap(const std::vector<CodeEntry>& entries) const;
    std::vector<std::uint8_t> BuildHmtx() const;
    std::vector<std::uint8_t> BuildName() const;
    std::vector<std::uint8_t> BuildPost() const;

    const TTrueTypeFont& font_;
    std::string faceName_;
    TFontStyles style_;
    std::vector<bool> used_;                   // by glyph of the font
    std::vector<std::uint16_t> usedCodes_;     // the characters that marked glyphs
    std::vector<std::uint16_t> newIndex_;      // by glyph of the font; 0 when not in the subset
    std::vector<std::uint16_t> subsetGlyphs_;  // glyphs of the font in subset order (from 3)
    bool code160Used_ = false;
};

// Builds the subset program of a face for the used characters (Unicode values, ascending).
std::vector<std::uint8_t> GetFontSubset(const TTrueTypeFont& font, const std::string& faceName, TFontStyles style,
                                        std::span<const std::uint16_t> codes);

}  // namespace sg
