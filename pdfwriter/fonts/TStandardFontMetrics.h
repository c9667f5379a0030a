#pragma once

#include <cstdint>

namespace sg {

// The 14 standard PDF fonts, in the order of their index: Helvetica, -Bold, -Oblique,
// -BoldOblique (0-3), Times-Roman, -Bold, -Italic, -BoldItalic (4-7), Courier, -Bold, -Oblique,
// -BoldOblique (8-11), Symbol (12), ZapfDingbats (13).
inline constexpr int kStandardFontCount = 14;

// Font descriptor flags (PDF reference, "Font descriptor flags").
inline constexpr int kFontFlagFixedPitch = 1;
inline constexpr int kFontFlagSerif = 2;
inline constexpr int kFontFlagSymbolic = 4;
inline constexpr int kFontFlagNonsymbolic = 32;
inline constexpr int kFontFlagItalic = 64;

// Metrics of one standard font, all in 1/1000 em. Generated from metric-compatible fonts by
// tools/gen_standard_font_metrics.py.
struct TStandardFontMetrics {
    const char* baseFont;  // the /BaseFont name
    int positionAscent;    // top of a text line to its baseline, used to place text by its top
    int ascent;            // descriptor values
    int descent;           // negative
    int capHeight;
    int xHeight;
    int fontBox[4];     // left, bottom, right, top
    float italicAngle;  // degrees, counterclockwise from the vertical (negative leans right)
    int stemV;
    int flags;  // kFontFlag...
    bool fixedPitch;
    // Width of every byte code: WinAnsi for the Latin fonts, the font's own encoding for Symbol
    // and ZapfDingbats. Code 0 holds the width of the space, codes 1 to 31 hold 0, and the codes
    // WinAnsi leaves undefined hold the width of the bullet that viewers draw for them.
    std::uint16_t widths[256];
};

// Throws sg::SpoolgateError for an index outside 0..13.
const TStandardFontMetrics& GetStandardFontMetrics(int index);

}  // namespace sg
