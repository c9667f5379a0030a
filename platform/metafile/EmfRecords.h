#pragma once

#include "platform/metafile/EmfFormat.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// Metafile records as values: what a record says, without its byte layout. The writer turns
// each into the published layout, the reader turns validated bytes back into them, so that a
// record survives a round trip unchanged. Records that share a layout share a type and keep
// their record number in `type`.

namespace sg::emf {

// A BITMAPINFO and its pixel data, as a bitmap record carries them (checked by TDib).
struct DibBytes {
    std::vector<std::uint8_t> info;
    std::vector<std::uint8_t> bits;
    bool operator==(const DibBytes&) const = default;
};

// The metafile's first record.
struct Header {
    RectL bounds{0, 0, -1, -1};
    RectL frame;
    std::uint32_t version = kVersion;
    std::uint32_t bytes = 0;
    std::uint32_t records = 0;
    std::uint16_t handles = 1;
    std::u16string description;
    std::uint32_t paletteEntries = 0;
    SizeL device;
    SizeL millimeters;
    SizeL micrometers;  // 0, 0 when the header has no second extension
    bool operator==(const Header&) const = default;
};

struct Eof {
    std::vector<std::uint32_t> palette;
    bool operator==(const Eof&) const = default;
};

// No parameters: SAVEDC, REALIZEPALETTE, BEGINPATH, ENDPATH, CLOSEFIGURE, FLATTENPATH, WIDENPATH,
// ABORTPATH.
struct NoParams {
    std::uint32_t type = EMR_SAVEDC;
    bool operator==(const NoParams&) const = default;
};

// One 32-bit value: a mode, a colour, an object index, a saved-state level (RESTOREDC, signed).
struct Value {
    std::uint32_t type = EMR_SETMAPMODE;
    std::uint32_t value = 0;
    std::int32_t Signed() const { return static_cast<std::int32_t>(value); }
    bool operator==(const Value&) const = default;
};

// Two 32-bit values: a point (MOVETOEX, LINETO, origins), an extent, an offset, or
// SETTEXTJUSTIFICATION's extra space and break count.
struct Pair {
    std::uint32_t type = EMR_MOVETOEX;
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const Pair&) const = default;
};

// One rectangle: RECTANGLE, ELLIPSE and the clip rectangles (logical units), or the bounds of
// FILLPATH, STROKEPATH and STROKEANDFILLPATH.
struct Box {
    std::uint32_t type = EMR_RECTANGLE;
    RectL rect;
    bool operator==(const Box&) const = default;
};

struct ScaleExtent {
    std::uint32_t type = EMR_SCALEVIEWPORTEXTEX;
    std::int32_t xNum = 1, xDenom = 1, yNum = 1, yDenom = 1;
    bool operator==(const ScaleExtent&) const = default;
};

struct RoundRect {
    RectL box;
    SizeL corner;
    bool operator==(const RoundRect&) const = default;
};

// ARC, CHORD, PIE and ARCTO: a box and two radial points.
struct Arc {
    std::uint32_t type = EMR_ARC;
    RectL box;
    PointL start;
    PointL end;
    bool operator==(const Arc&) const = default;
};

struct AngleArc {
    PointL center;
    std::uint32_t radius = 0;
    float startAngle = 0;
    float sweepAngle = 0;
    bool operator==(const AngleArc&) const = default;
};

struct SetPixel {
    PointL point;
    std::uint32_t color = 0;
    bool operator==(const SetPixel&) const = default;
};

// SETWORLDTRANSFORM (mode unused, 0) and MODIFYWORLDTRANSFORM.
struct Transform {
    std::uint32_t type = EMR_SETWORLDTRANSFORM;
    XForm xform;
    std::uint32_t mode = 0;
    bool operator==(const Transform&) const = default;
};

// POLYBEZIER, POLYGON, POLYLINE, POLYBEZIERTO, POLYLINETO and their 16-bit forms; the points of
// a 16-bit form must fit into 16 bits.
struct Poly {
    std::uint32_t type = EMR_POLYLINE;
    RectL bounds;
    std::vector<PointL> points;
    bool operator==(const Poly&) const = default;
};

// POLYPOLYLINE, POLYPOLYGON and their 16-bit forms; counts sum up to the number of points.
struct PolyPoly {
    std::uint32_t type = EMR_POLYPOLYLINE;
    RectL bounds;
    std::vector<std::uint32_t> counts;
    std::vector<PointL> points;
    bool operator==(const PolyPoly&) const = default;
};

// POLYDRAW and POLYDRAW16: one point type per point.
struct PolyDraw {
    std::uint32_t type = EMR_POLYDRAW;
    RectL bounds;
    std::vector<PointL> points;
    std::vector<std::uint8_t> types;
    bool operator==(const PolyDraw&) const = default;
};

struct CreatePen {
    std::uint32_t index = 0;
    LogPen pen;
    bool operator==(const CreatePen&) const = default;
};

struct ExtCreatePen {
    std::uint32_t index = 0;
    std::uint32_t penStyle = 0;
    std::uint32_t width = 0;
    std::uint32_t brushStyle = BS_SOLID;
    std::uint32_t color = 0;
    std::uint32_t brushHatch = 0;
    std::vector<std::uint32_t> styleEntries;
    std::optional<DibBytes> pattern;
    bool operator==(const ExtCreatePen&) const = default;
};

struct CreateBrush {
    std::uint32_t index = 0;
    LogBrush brush;
    bool operator==(const CreateBrush&) const = default;
};

// EXTCREATEFONTINDIRECTW: the LOGFONTW, and whatever of the elw field follows it (names, PANOSE,
// design vector), kept as bytes.
struct CreateFont {
    std::uint32_t index = 0;
    LogFontW font;
    std::vector<std::uint8_t> extra;
    bool operator==(const CreateFont&) const = default;
};

// A region as RGNDATA holds it: rectangles in device units.
struct RegionData {
    RectL bounds;
    std::vector<RectL> rects;
    bool operator==(const RegionData&) const = default;
};

// FILLRGN (bounds, brush index) and EXTSELECTCLIPRGN (mode; no region data means "no clipping"
// with RGN_COPY).
struct Region {
    std::uint32_t type = EMR_EXTSELECTCLIPRGN;
    RectL bounds;                  // FILLRGN only
    std::uint32_t brushIndex = 0;  // FILLRGN only
    std::uint32_t mode = 0;        // EXTSELECTCLIPRGN only
    std::optional<RegionData> region;
    bool operator==(const Region&) const = default;
};

// BITBLT, STRETCHBLT, MASKBLT, ALPHABLEND and TRANSPARENTBLT. `rop` holds the raster operation,
// the blend function (ALPHABLEND) or the transparent colour (TRANSPARENTBLT). cxSrc and cySrc
// belong to the stretching forms, the mask fields to MASKBLT.
struct Blt {
    std::uint32_t type = EMR_BITBLT;
    RectL bounds;
    std::int32_t xDest = 0, yDest = 0, cxDest = 0, cyDest = 0;
    std::uint32_t rop = 0;
    std::int32_t xSrc = 0, ySrc = 0;
    XForm xformSrc;
    std::uint32_t bkColorSrc = 0;
    std::uint32_t usageSrc = DIB_RGB_COLORS;
    std::int32_t cxSrc = 0, cySrc = 0;
    std::optional<DibBytes> source;
    std::int32_t xMask = 0, yMask = 0;
    std::uint32_t usageMask = DIB_RGB_COLORS;
    std::optional<DibBytes> mask;
    bool operator==(const Blt&) const = default;
};

struct StretchDIBits {
    RectL bounds;
    std::int32_t xDest = 0, yDest = 0;
    std::int32_t xSrc = 0, ySrc = 0, cxSrc = 0, cySrc = 0;
    std::uint32_t usageSrc = DIB_RGB_COLORS;
    std::uint32_t rop = SRCCOPY;
    std::int32_t cxDest = 0, cyDest = 0;
    std::optional<DibBytes> source;
    bool operator==(const StretchDIBits&) const = default;
};

struct SetDIBitsToDevice {
    RectL bounds;
    std::int32_t xDest = 0, yDest = 0;
    std::int32_t xSrc = 0, ySrc = 0, cxSrc = 0, cySrc = 0;
    std::uint32_t usageSrc = DIB_RGB_COLORS;
    std::uint32_t startScan = 0, scans = 0;
    std::optional<DibBytes> source;  // the bits hold `scans` rows
    bool operator==(const SetDIBitsToDevice&) const = default;
};

// EXTTEXTOUTA and EXTTEXTOUTW. For the A form every code unit of `text` holds one byte. `dx`
// holds one advance per character (two with ETO_PDY), or is empty when the record has none.
struct TextOut {
    std::uint32_t type = EMR_EXTTEXTOUTW;
    RectL bounds;
    std::uint32_t graphicsMode = GM_COMPATIBLE;
    float exScale = 0;
    float eyScale = 0;
    PointL reference;
    std::uint32_t options = 0;
    RectL rect;
    std::u16string text;
    std::vector<std::int32_t> dx;
    bool operator==(const TextOut&) const = default;
};

// SMALLTEXTOUT in its published layout; bounds are absent with ETO_NO_RECT, and the text is one
// byte per character with ETO_SMALL_CHARS.
struct SmallTextOut {
    PointL point;
    std::uint32_t options = 0;
    std::uint32_t graphicsMode = GM_COMPATIBLE;
    float exScale = 0;
    float eyScale = 0;
    RectL bounds;
    std::u16string text;
    bool operator==(const SmallTextOut&) const = default;
};

struct Comment {
    std::vector<std::uint8_t> data;
    bool operator==(const Comment&) const = default;
};

// Any record the reader does not interpret: its type and the bytes after type and size.
struct Unknown {
    std::uint32_t type = 0;
    std::vector<std::uint8_t> payload;
    bool operator==(const Unknown&) const = default;
};

using Record = std::variant<Eof, NoParams, Value, Pair, Box, ScaleExtent, RoundRect, Arc, AngleArc, SetPixel, Transform,
                            Poly, PolyPoly, PolyDraw, CreatePen, ExtCreatePen, CreateBrush, CreateFont, Region, Blt,
                            StretchDIBits, SetDIBitsToDevice, TextOut, SmallTextOut, Comment, Unknown>;

// The record number a record value is written with.
std::uint32_t TypeOf(const Record& record);

}  // namespace sg::emf
