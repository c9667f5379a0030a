#pragma once

#include "base/drawing/TFont.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sg {

// Character sets as a LOGFONT carries them, besides DEFAULT_CHARSET (which stands for the
// system's default charset, a setting) and EASTEUROPE_CHARSET of base/Font.h.
inline constexpr int ANSI_CHARSET = 0;
inline constexpr int SYMBOL_CHARSET = 2;

// GDI weights: anything from kBoldWeightThreshold up counts as bold.
inline constexpr int kNormalWeight = 400;
inline constexpr int kBoldWeight = 700;
inline constexpr int kBoldWeightThreshold = 600;

// The design metrics of one face, in font units, as its sfnt tables hold them.
struct TFontMetrics {
    int unitsPerEm = 2048;                                     // head
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;                // head: the font box
    int lowestRecPpem = 0;                                     // head
    int hheaAscender = 0, hheaDescender = 0, hheaLineGap = 0;  // hhea (descender negative)
    int maxAdvanceWidth = 0;                                   // hhea advanceWidthMax
    int winAscent = 0, winDescent = 0;                         // OS/2 (descent positive)
    int typoAscender = 0, typoDescender = 0, typoLineGap = 0;  // OS/2 (descender negative)
    int avgCharWidth = 0;                                      // OS/2 xAvgCharWidth
    int capHeight = 0, xHeight = 0;                            // OS/2 version 2 on; else 0
    int strikeoutSize = 0, strikeoutPosition = 0;              // OS/2
    int weightClass = kNormalWeight;                           // OS/2 usWeightClass
    int fsSelection = 0, fsType = 0;                           // OS/2
    int firstChar = 0, lastChar = 0;                           // OS/2 us(First|Last)CharIndex
    std::uint32_t codePageRange1 = 0, codePageRange2 = 0;      // OS/2 version 1 on; else 0
    double italicAngle = 0;                                    // post: degrees counterclockwise from the vertical
    int underlinePosition = 0, underlineThickness = 0;         // post
    bool fixedPitch = false;                                   // post isFixedPitch
    bool symbolEncoded = false;                                // the cmap is the Windows symbol one (3, 0)
    int numGlyphs = 0;                                         // maxp
};

// A face to look for: what a LOGFONT says about the face (the size is FontSize).
struct TFontRequest {
    std::string family;          // face name, Windows-1250 like all text of the system
    int weight = kNormalWeight;  // 1 to 1000; 0 means normal
    bool italic = false;
    int charset = DEFAULT_CHARSET;
};

// The style of one installed face.
struct TFaceStyle {
    int weight = kNormalWeight;
    bool italic = false;

    bool Bold() const { return weight >= kBoldWeightThreshold; }
    bool operator==(const TFaceStyle&) const = default;
};

// A face the service found.
struct TFontFace {
    int id = -1;                   // the service's own number for the face
    std::string name;              // the face name as the system spells it: "Arial" for an alias
    std::string family;            // the installed family that serves it: "Liberation Sans"
    std::string path;              // UTF-8 file name
    int faceIndex = 0;             // face within a collection file
    TFaceStyle style;              // the face's own style
    bool simulatedBold = false;    // bold asked for, the family has no bold face
    bool simulatedItalic = false;  // italic asked for, the family has no italic face
    int charset = ANSI_CHARSET;    // the charset the face serves for the request
    TFontMetrics metrics;
};

// A size as a LOGFONT gives it, in pixels of the device measured for.
struct TFontSize {
    int height = 0;  // < 0: em height; > 0: cell height (ascent + descent); 0: the default
    int width = 0;   // 0: natural; else the average character width asked for
};

// Pixels per em in each direction: what a FontSize comes to for one face.
struct TFontScale {
    int ppemX = 0;
    int ppemY = 0;

    bool operator==(const TFontScale&) const = default;
};

// What GetTextMetrics answers, in pixels.
struct TTextMetric {
    int height = 0;  // ascent + descent: the cell height
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;  // cell height - em height
    int externalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
    int weight = kNormalWeight;
    int overhang = 0;
    int digitizedAspectX = 96;
    int digitizedAspectY = 96;
    int firstChar = 0;
    int lastChar = 0;
    int breakChar = 0x20;
    bool italic = false;
    // GDI's bits: 1 set for a VARIABLE pitch font (the name says the opposite), 2 vector,
    // 4 TrueType.
    int pitchAndFamily = 0;
    int charset = ANSI_CHARSET;
    bool fixedPitch = false;  // the plain answer behind bit 1 above
};

// What GetOutlineTextMetrics answers: typographic values scaled to the font's pixels.
struct TOutlineTextMetric {
    TTextMetric textMetric;
    int emSquare = 0;  // font units per em, unscaled
    int ascent = 0;    // typographic ascender
    int descent = 0;   // typographic descender (negative)
    int lineGap = 0;
    int capEmHeight = 0;
    int xHeight = 0;
    int italicAngle = 0;  // tenths of a degree, negative for faces leaning right
    int fontBox[4] = {};  // left, bottom, right, top
    int macAscent = 0;    // hhea values
    int macDescent = 0;
    int macLineGap = 0;
    int minimumPpem = 0;
    int underscoreSize = 0;
    int underscorePosition = 0;
    int strikeoutSize = 0;
    int strikeoutPosition = 0;
    int fsSelection = 0;
    int fsType = 0;
};

// GetCharABCWidths: the space before the glyph's ink, the ink's width and the space after it.
// a + b + c is the advance.
struct TAbcWidth {
    int a = 0;
    int b = 0;
    int c = 0;

    int Advance() const { return a + b + c; }
    bool operator==(const TAbcWidth&) const = default;
};

// GetCharacterPlacement's answer: the glyphs of a text, a character and the combining marks
// that compose with it becoming one glyph, and the advance of each glyph in pixels.
struct TCharacterPlacement {
    std::vector<std::uint16_t> Glyphs;
    std::vector<int> Advances;
};

// GetTextExtentPoint32: the sum of the advances and the cell height.
struct TTextExtent {
    int cx = 0;
    int cy = 0;

    bool operator==(const TTextExtent&) const = default;
};

}  // namespace sg
