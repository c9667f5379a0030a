#pragma once

#include "engine/semigraphics/ISemigraphicCanvas.h"

namespace sg {

// Box-drawing, block, shade, arrow and a few symbol characters of the DOS code pages drawn as
// strokes and fills in their character cell, so that frames join at every pitch and line
// spacing. Characters are code-page-895 bytes (their graphic range equals code page 437's).

struct TSemigraphicCell {
    int X = 0, Y = 0;      // top-left corner of the cell
    int W = 0, H = 0;      // cell width and line height
    int LineDistance = 0;  // distance of each stroke of a double line from the centre line
    // For the character 237: the width of "M", the height of "N" and the glyph offset of the font.
    int FontWidth = 0, FontHeight = 0, BaselineShift = 0;
    bool NotPrintFillChars = false;  // the setting: shades leave the cell empty
};

// Cell sizes and distances beyond this are taken as this, and corners beyond MaxCellCoordinate
// likewise, so that no computation overflows.
inline constexpr int MaxCellSize = 1 << 20;
inline constexpr int MaxCellCoordinate = 1 << 28;

// Draws the character in the cell; true when it is one of the drawn set (the shades also when
// NotPrintFillChars leaves the cell empty), false (nothing drawn) for every other byte, so that
// the caller prints it as a glyph. The pen is never changed; the brush is the same afterwards,
// also when drawing fails.
bool DrawSemigraphicChar(ISemigraphicCanvas& canvas, unsigned char character, const TSemigraphicCell& cell);

// The page engine's way in: a byte of the print data in its DOS code page. Bytes above 126 and
// from 24 to 27 are converted to code page 895 and drawn as above; data already in Windows-1250
// and every other byte give false without drawing.
bool DrawSemigraphicByte(ISemigraphicCanvas& canvas, char byte, int inputCodePage, const TSemigraphicCell& cell);

// Whether DrawSemigraphicByte draws the byte (true) or leaves it to the font (false); a code page
// without a table draws none.
bool IsSemigraphicByte(char byte, int inputCodePage);

// The three shade patterns ("CHAR176" to "CHAR178"), 8 by 16 pixels.
const TMonoPattern& ShadePattern(unsigned char character);

// Nearest integer to num / den (den > 0), halves to the even neighbour.
long long RoundDiv(long long num, long long den);

}  // namespace sg
