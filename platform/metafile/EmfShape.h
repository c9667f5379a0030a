#pragma once

#include <cstdint>

namespace sg::emf {

// Which layout a record type has, and so which record value carries it. Shared by the encoder and
// the decoder, so that both agree on every record number.
enum class Shape {
    Header,
    Eof,
    NoParams,
    Value,
    Pair,
    Box,
    ScaleExtent,
    RoundRect,
    Arc,
    AngleArc,
    SetPixel,
    Transform,
    Poly,
    Poly16,
    PolyPoly,
    PolyPoly16,
    PolyDraw,
    PolyDraw16,
    CreatePen,
    ExtCreatePen,
    CreateBrush,
    CreateFont,
    FillRegion,
    ClipRegion,
    BitBlt,
    StretchBlt,  // STRETCHBLT, ALPHABLEND, TRANSPARENTBLT
    MaskBlt,
    StretchDIBits,
    SetDIBitsToDevice,
    TextOut,
    SmallTextOut,
    Comment,
    Unknown,
};

Shape ShapeOf(std::uint32_t type);

}  // namespace sg::emf
