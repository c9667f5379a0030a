/*
 * Holds, as data, the strokes of each box-drawing character from 179 to 218, with positions named
 * by cell references that the renderer turns into pixels. Glyphs lists them once. On its first
 * call, BoxDrawingStrokes copies them into a table indexed by byte, so every later lookup is a
 * single index.
 */
#include "engine/semigraphics/BoxDrawingStrokes.h"

#include <array>

namespace sg::detail {

namespace {

// One character's byte and the strokes drawn for it; the byte becomes the table index.
struct TBoxGlyph {
    int Character;
    std::vector<TStroke> Strokes;
};

// A single arm runs along a centre line from the cell's edge to its centre; a double arm is two
// strokes at +-D; at the corners and joints of double lines the outer stroke turns at the outer
// crossing and the inner one at the inner crossing, so the strokes never cross.
const std::vector<TBoxGlyph>& Glyphs() {
    // Built on the first call. For 179 the stroke moves to the top centre, goes down past the cell
    // and comes back up. For 187 the outer stroke, D above the centre, runs from the left edge to
    // D right of the centre line and then down. The inner one, D below, stops at D left and goes
    // down, so the two never cross. Single arms such as the left one of 180 end at the centre
    // line, where the vertical stroke passes.
    static const std::vector<TBoxGlyph> glyphs = {
        {179, {{{XC, YT}, {XC, YB}, {XC, YT}}}},                                  // │
        {180, {{{XC, YT}, {XC, YB}, {XC, YT}}, {{XL, YC}, {XC, YC}, {XL, YC}}}},  // ┤
        {181,
         {{{XL, YCmD}, {XC, YCmD}, {XL, YCmD}},
          {{XL, YCpD}, {XC, YCpD}, {XL, YCpD}},
          {{XC, YT}, {XC, YB}, {XC, YT}}}},  // ╡
        {182,
         {{{XCmD, YT}, {XCmD, YB}, {XCmD, YT}},
          {{XCpD, YT}, {XCpD, YB}, {XCpD, YT}},
          {{XL, YC}, {XCmD, YC}, {XL, YC}}}},                                                           // ╢
        {183, {{{XL, YC}, {XCpD, YC}, {XCpD, YB}, {XCpD, YC}}, {{XCmD, YB}, {XCmD, YC}, {XCmD, YB}}}},  // ╖
        {184, {{{XL, YCmD}, {XC, YCmD}, {XC, YB}, {XC, YCmD}}, {{XL, YCpD}, {XC, YCpD}, {XL, YCpD}}}},  // ╕
        {185,
         {{{XCpD, YT}, {XCpD, YB}, {XCpD, YT}},
          {{XL, YCmD}, {XCmD, YCmD}, {XCmD, YT}, {XCmD, YCmD}},
          {{XL, YCpD}, {XCmD, YCpD}, {XCmD, YB}, {XCmD, YCpD}}}},                             // ╣
        {186, {{{XCmD, YT}, {XCmD, YB}, {XCmD, YT}}, {{XCpD, YT}, {XCpD, YB}, {XCpD, YT}}}},  // ║
        {187,
         {{{XL, YCmD}, {XCpD, YCmD}, {XCpD, YB}, {XCpD, YCmD}},
          {{XL, YCpD}, {XCmD, YCpD}, {XCmD, YB}, {XCmD, YCpD}}}},  // ╗
        {188,
         {{{XL, YCmD}, {XCmD, YCmD}, {XCmD, YT}, {XCmD, YCmD}},
          {{XL, YCpD}, {XCpD, YCpD}, {XCpD, YT}, {XCpD, YCpD}}}},                                       // ╝
        {189, {{{XCmD, YT}, {XCmD, YC}, {XCmD, YT}}, {{XL, YC}, {XCpD, YC}, {XCpD, YT}, {XCpD, YC}}}},  // ╜
        {190, {{{XL, YCpD}, {XC, YCpD}, {XC, YT}, {XC, YCpD}}, {{XL, YCmD}, {XC, YCmD}, {XL, YCmD}}}},  // ╛
        {191, {{{XL, YC}, {XC, YC}, {XC, YB}, {XC, YC}}}},                                              // ┐
        {192, {{{XC, YT}, {XC, YC}, {XR, YC}, {XC, YC}}}},                                              // └
        {193, {{{XL, YC}, {XR, YC}, {XL, YC}}, {{XC, YT}, {XC, YC}, {XC, YT}}}},                        // ┴
        {194, {{{XL, YC}, {XR, YC}, {XL, YC}}, {{XC, YB}, {XC, YC}, {XC, YB}}}},                        // ┬
        {195, {{{XC, YT}, {XC, YB}, {XC, YT}}, {{XC, YC}, {XR, YC}, {XC, YC}}}},                        // ├
        {196, {{{XL, YC}, {XR, YC}, {XL, YC}}}},                                                        // ─
        {197, {{{XL, YC}, {XR, YC}, {XL, YC}}, {{XC, YT}, {XC, YB}, {XC, YT}}}},                        // ┼
        {198,
         {{{XC, YCmD}, {XR, YCmD}, {XC, YCmD}},
          {{XC, YCpD}, {XR, YCpD}, {XC, YCpD}},
          {{XC, YT}, {XC, YB}, {XC, YT}}}},  // ╞
        {199,
         {{{XCmD, YT}, {XCmD, YB}, {XCmD, YT}},
          {{XCpD, YT}, {XCpD, YB}, {XCpD, YT}},
          {{XCpD, YC}, {XR, YC}, {XCpD, YC}}}},  // ╟
        {200,
         {{{XR, YCmD}, {XCpD, YCmD}, {XCpD, YT}, {XCpD, YCmD}},
          {{XR, YCpD}, {XCmD, YCpD}, {XCmD, YT}, {XCmD, YCpD}}}},  // ╚
        {201,
         {{{XR, YCmD}, {XCmD, YCmD}, {XCmD, YB}, {XCmD, YCmD}},
          {{XR, YCpD}, {XCpD, YCpD}, {XCpD, YB}, {XCpD, YCpD}}}},  // ╔
        {202,
         {{{XL, YCpD}, {XR, YCpD}, {XL, YCpD}},
          {{XR, YCmD}, {XCpD, YCmD}, {XCpD, YT}, {XCpD, YCmD}},
          {{XL, YCmD}, {XCmD, YCmD}, {XCmD, YT}, {XCmD, YCmD}}}},  // ╩
        {203,
         {{{XL, YCmD}, {XR, YCmD}, {XL, YCmD}},
          {{XR, YCpD}, {XCpD, YCpD}, {XCpD, YB}, {XCpD, YCpD}},
          {{XL, YCpD}, {XCmD, YCpD}, {XCmD, YB}, {XCmD, YCpD}}}},  // ╦
        {204,
         {{{XCmD, YT}, {XCmD, YB}, {XCmD, YT}},
          {{XR, YCmD}, {XCpD, YCmD}, {XCpD, YT}, {XCpD, YCmD}},
          {{XR, YCpD}, {XCpD, YCpD}, {XCpD, YB}, {XCpD, YCpD}}}},                             // ╠
        {205, {{{XL, YCmD}, {XR, YCmD}, {XL, YCmD}}, {{XL, YCpD}, {XR, YCpD}, {XL, YCpD}}}},  // ═
        {206,
         {{{XL, YCmD}, {XCmD, YCmD}, {XCmD, YT}, {XCmD, YCmD}},
          {{XL, YCpD}, {XCmD, YCpD}, {XCmD, YB}, {XCmD, YCpD}},
          {{XR, YCmD}, {XCpD, YCmD}, {XCpD, YT}, {XCpD, YCmD}},
          {{XR, YCpD}, {XCpD, YCpD}, {XCpD, YB}, {XCpD, YCpD}}}},  // ╬
        {207,
         {{{XL, YCmD}, {XR, YCmD}, {XL, YCmD}},
          {{XL, YCpD}, {XR, YCpD}, {XL, YCpD}},
          {{XC, YT}, {XC, YCmD}, {XC, YT}}}},  // ╧
        {208,
         {{{XCmD, YT}, {XCmD, YC}, {XCmD, YT}},
          {{XCpD, YT}, {XCpD, YC}, {XCpD, YT}},
          {{XL, YC}, {XR, YC}, {XL, YC}}}},  // ╨
        {209,
         {{{XL, YCmD}, {XR, YCmD}, {XL, YCmD}},
          {{XL, YCpD}, {XR, YCpD}, {XL, YCpD}},
          {{XC, YCpD}, {XC, YB}, {XC, YCpD}}}},  // ╤
        {210,
         {{{XCmD, YB}, {XCmD, YC}, {XCmD, YB}},
          {{XCpD, YB}, {XCpD, YC}, {XCpD, YB}},
          {{XL, YC}, {XR, YC}, {XL, YC}}}},                                                             // ╥
        {211, {{{XCmD, YT}, {XCmD, YC}, {XR, YC}, {XCmD, YC}}, {{XCpD, YT}, {XCpD, YC}, {XCpD, YT}}}},  // ╙
        {212, {{{XC, YT}, {XC, YCpD}, {XR, YCpD}, {XC, YCpD}}, {{XC, YCmD}, {XR, YCmD}, {XC, YCmD}}}},  // ╘
        {213, {{{XC, YB}, {XC, YCmD}, {XR, YCmD}, {XC, YCmD}}, {{XC, YCpD}, {XR, YCpD}, {XC, YCpD}}}},  // ╒
        {214, {{{XCmD, YB}, {XCmD, YC}, {XR, YC}, {XCmD, YC}}, {{XCpD, YB}, {XCpD, YC}, {XCpD, YB}}}},  // ╓
        {215,
         {{{XCmD, YT}, {XCmD, YB}, {XCmD, YT}},
          {{XCpD, YT}, {XCpD, YB}, {XCpD, YT}},
          {{XL, YC}, {XR, YC}, {XL, YC}}}},  // ╫
        {216,
         {{{XL, YCmD}, {XR, YCmD}, {XL, YCmD}},
          {{XL, YCpD}, {XR, YCpD}, {XL, YCpD}},
          {{XC, YT}, {XC, YB}, {XC, YT}}}},                 // ╪
        {217, {{{XL, YC}, {XC, YC}, {XC, YT}, {XC, YC}}}},  // ┘
        {218, {{{XC, YB}, {XC, YC}, {XR, YC}, {XC, YC}}}},  // ┌
    };
    return glyphs;
}

}  // namespace

// Returns a reference into a static table, valid for the rest of the run.
const std::vector<TStroke>& BoxDrawingStrokes(unsigned char character) {
    // Built once from Glyphs; every slot not listed there stays an empty vector, which callers
    // read as not a box-drawing character.
    static const std::array<std::vector<TStroke>, 256> byCharacter = [] {
        std::array<std::vector<TStroke>, 256> table;
        // A character listed twice would keep its later entry.
        for (const TBoxGlyph& glyph : Glyphs()) table[static_cast<std::size_t>(glyph.Character)] = glyph.Strokes;
        return table;
    }();
    // An unsigned char runs from 0 to 255, so the index always lies inside the table.
    return byCharacter[character];
}

}  // namespace sg::detail
