/*
 * Turns the bytes of one metafile record into a typed Record, and the header record into a Header.
 * DecodeRecord wraps the bytes in a RecordSource, and Decode dispatches on the shape ShapeOf gives
 * the record type. Each branch reads only through RecordSource's checked accessors, so an offset
 * or count outside the record throws EmfError naming the record instead of reading past it.
 * Helpers read the parts several shapes share: points, embedded bitmaps, region data and text.
 * Records of Unknown shape keep their raw data.
 */
#include "platform/metafile/EmfDecode.h"

#include "base/Format.h"
#include "platform/metafile/EmfBytes.h"
#include "platform/metafile/EmfShape.h"
#include "platform/metafile/TDib.h"

#include <cstring>

namespace sg::emf {

using detail::RecordSource;

namespace {

// 16-bit points are read with the same count check and widened one by one to PointL.
std::vector<PointL> ReadPoints(const RecordSource& src, std::uint64_t offset, std::uint64_t count, bool sixteenBit) {
    if (!sixteenBit) return src.Array<PointL>(offset, count, "the points");
    std::vector<PointS> small = src.Array<PointS>(offset, count, "the points");
    std::vector<PointL> points(small.size());
    for (std::size_t i = 0; i < small.size(); ++i) points[i] = PointL{small[i].x, small[i].y};
    return points;
}

// A bitmap at the offsets a record gives; nullopt when both sizes are 0. rowsPresent as for
// TDib::Validate.
std::optional<DibBytes> ReadDib(const RecordSource& src, std::uint32_t infoOffset, std::uint32_t infoSize,
                                std::uint32_t bitsOffset, std::uint32_t bitsSize, std::uint32_t usage, const char* what,
                                int rowsPresent = -1) {
    // Both sizes 0 means no bitmap. If only one is 0, its empty range still has to start inside
    // the record.
    if (infoSize == 0 && bitsSize == 0) return std::nullopt;
    auto info = src.Range(infoOffset, infoSize, "the bitmap header");
    auto bits = src.Range(bitsOffset, bitsSize, "the bitmap's pixel data");
    // The ranges are checked before the usage, so an out-of-range bitmap reports that first.
    if (usage != DIB_RGB_COLORS) src.Fail(Format("%s uses palette-index colours, which are not supported", what));
    try {
        if (TDib::IsJpeg(info))
            TDib::ValidateJpeg(info, bits);
        else
            TDib::Validate(info, bits, rowsPresent);
    } catch (const DibError& e) { src.Fail(Format("%s: %s", what, e.Message())); }
    return DibBytes{{info.begin(), info.end()}, {bits.begin(), bits.end()}};
}

// A size of 0 means no region. The whole block is bounds-checked first, so the header and
// rectangles read below lie inside it.
std::optional<RegionData> ReadRegion(const RecordSource& src, std::uint64_t offset, std::uint32_t size) {
    if (size == 0) return std::nullopt;
    src.Range(offset, size, "the region data");
    if (size < sizeof(RegionDataHeader)) src.Fail(Format("region data of %u bytes has no room for its header", size));
    auto h = src.At<RegionDataHeader>(offset, "the region header");
    if (h.size != sizeof(RegionDataHeader)) src.Fail(Format("a region header of %u bytes", h.size));
    if (h.type != RDH_RECTANGLES) src.Fail(Format("a region of type %u", h.type));
    // Bounds the count by the rectangles that fit after the header within size, not within the
    // record. When only two fit, a count of 3 fails.
    if (h.count > (size - sizeof(RegionDataHeader)) / sizeof(RectL))
        src.Fail(Format("%u region rectangles do not fit into %u bytes of region data", h.count, size));
    RegionData region;
    region.bounds = h.bounds;
    region.rects = src.Array<RectL>(offset + sizeof(RegionDataHeader), h.count, "the region rectangles");
    return region;
}

// With bytes set, each byte becomes one char16_t of the same value, with no code page conversion.
// Otherwise chars counts UTF-16 code units.
std::u16string ReadText(const RecordSource& src, std::uint64_t offset, std::uint32_t chars, bool bytes) {
    std::u16string text;
    if (chars == 0) return text;
    if (bytes) {
        auto b = src.Range(offset, chars, "the text");
        text.assign(b.begin(), b.end());
    } else {
        auto units = src.Array<char16_t>(offset, chars, "the text");
        text.assign(units.begin(), units.end());
    }
    return text;
}

// The three blit layouts begin with a BitBltRecord. StretchBlt adds the source size, and MaskBlt
// adds the mask position and bitmap; m is read only for MaskBlt.
Blt ReadBlt(const RecordSource& src, Shape shape) {
    Blt r;
    r.type = src.Type();
    BitBltRecord b;
    MaskBltRecord m;
    if (shape == Shape::StretchBlt) {
        auto s = src.Fixed<StretchBltRecord>();
        b = s.blt;
        r.cxSrc = s.cxSrc;
        r.cySrc = s.cySrc;
    } else if (shape == Shape::MaskBlt) {
        m = src.Fixed<MaskBltRecord>();
        b = m.blt;
        r.xMask = m.xMask;
        r.yMask = m.yMask;
        r.usageMask = m.usageMask;
    } else {
        b = src.Fixed<BitBltRecord>();
    }
    r.bounds = b.bounds;
    r.xDest = b.xDest;
    r.yDest = b.yDest;
    r.cxDest = b.cxDest;
    r.cyDest = b.cyDest;
    r.rop = b.rop;
    r.xSrc = b.xSrc;
    r.ySrc = b.ySrc;
    r.xformSrc = b.xformSrc;
    r.bkColorSrc = b.bkColorSrc;
    r.usageSrc = b.usageSrc;
    // Either bitmap may be absent, when both of its sizes are 0.
    r.source = ReadDib(src, b.bmiOffset, b.bmiSize, b.bitsOffset, b.bitsSize, b.usageSrc, "the source bitmap");
    if (shape == Shape::MaskBlt)
        r.mask = ReadDib(src, m.maskBmiOffset, m.maskBmiSize, m.maskBitsOffset, m.maskBitsSize, m.usageMask,
                         "the mask bitmap");
    return r;
}

TextOut ReadTextOut(const RecordSource& src) {
    auto fixed = src.Fixed<ExtTextOutRecord>();
    TextOut r;
    r.type = src.Type();
    r.bounds = fixed.bounds;
    r.graphicsMode = fixed.graphicsMode;
    r.exScale = fixed.exScale;
    r.eyScale = fixed.eyScale;
    r.reference = fixed.text.reference;
    r.options = fixed.text.options;
    r.rect = fixed.text.rect;
    std::uint32_t n = fixed.text.chars;
    // With no characters, neither text nor advances are read, whatever the offsets say.
    if (n == 0) return r;
    // The ANSI record type holds one byte per character.
    r.text = ReadText(src, fixed.text.stringOffset, n, r.type == EMR_EXTTEXTOUTA);
    if (fixed.text.dxOffset != 0) {
        // With ETO_PDY each character has an x and a y advance, so 5 characters read 10 values. A
        // dxOffset of 0 means no advances.
        std::uint64_t count = (r.options & ETO_PDY) ? 2ull * n : n;
        r.dx = src.Array<std::int32_t>(fixed.text.dxOffset, count, "the character advances");
    }
    return r;
}

SmallTextOut ReadSmallTextOut(const RecordSource& src) {
    auto fixed = src.Fixed<SmallTextOutRecord>();
    SmallTextOut r;
    r.point = PointL{fixed.x, fixed.y};
    r.options = fixed.options;
    r.graphicsMode = fixed.graphicsMode;
    r.exScale = fixed.exScale;
    r.eyScale = fixed.eyScale;
    std::uint64_t offset = sizeof(SmallTextOutRecord);
    // The clip rectangle is present unless ETO_NO_RECT is set, and the text follows it;
    // ETO_SMALL_CHARS means one byte per character.
    if (!(r.options & ETO_NO_RECT)) {
        r.bounds = src.At<RectL>(offset, "the clip rectangle");
        offset += sizeof(RectL);
    }
    r.text = ReadText(src, offset, fixed.chars, (r.options & ETO_SMALL_CHARS) != 0);
    return r;
}

// Layouts whose data after the header is one value, one pair or one rectangle. Fixed() reads them
// whole, so a record too short for them fails.
struct Fixed12 {
    RecordHeader header;
    std::uint32_t value;
};
struct Fixed16 {
    RecordHeader header;
    std::int32_t x, y;
};
struct FixedBox {
    RecordHeader header;
    RectL rect;
};

Record Decode(const RecordSource& src) {
    const std::uint32_t type = src.Type();
    const Shape shape = ShapeOf(type);
    constexpr std::uint64_t body = sizeof(RecordHeader);
    switch (shape) {
    case Shape::Header:
        // Fail never returns, so this case cannot fall into the next.
        src.Fail("a second header inside the metafile");
    case Shape::Eof: {
        auto n = src.At<std::uint32_t>(body, "the palette entry count");
        auto offset = src.At<std::uint32_t>(body + 4, "the palette offset");
        Eof r;
        // The palette is read only when its count is nonzero; otherwise its offset is ignored.
        if (n) r.palette = src.Array<std::uint32_t>(offset, n, "the palette entries");
        return r;
    }
    case Shape::NoParams:
        return NoParams{type};
    case Shape::Value:
        return Value{type, src.Fixed<Fixed12>().value};
    case Shape::Pair: {
        auto f = src.Fixed<Fixed16>();
        return Pair{type, f.x, f.y};
    }
    case Shape::Box:
        return Box{type, src.Fixed<FixedBox>().rect};
    case Shape::ScaleExtent: {
        auto v = src.Array<std::int32_t>(body, 4, "the scale factors");
        return ScaleExtent{type, v[0], v[1], v[2], v[3]};
    }
    case Shape::RoundRect:
        return RoundRect{src.At<RectL>(body, "the box"), src.At<SizeL>(body + 16, "the corner")};
    case Shape::Arc:
        return Arc{type, src.At<RectL>(body, "the box"), src.At<PointL>(body + 16, "the start point"),
                   src.At<PointL>(body + 24, "the end point")};
    case Shape::AngleArc:
        return AngleArc{src.At<PointL>(body, "the centre"), src.At<std::uint32_t>(body + 8, "the radius"),
                        src.At<float>(body + 12, "the start angle"), src.At<float>(body + 16, "the sweep angle")};
    case Shape::SetPixel:
        return SetPixel{src.At<PointL>(body, "the point"), src.At<std::uint32_t>(body + 8, "the colour")};
    case Shape::Transform: {
        Transform r{type, src.At<XForm>(body, "the transform"), 0};
        // Only this record type carries a mode after the transform; for the others it stays 0.
        if (type == EMR_MODIFYWORLDTRANSFORM) r.mode = src.At<std::uint32_t>(body + 24, "the mode");
        return r;
    }
    case Shape::Poly:
    case Shape::Poly16: {
        Poly r{type, src.At<RectL>(body, "the bounds"), {}};
        auto count = src.At<std::uint32_t>(body + 16, "the point count");
        r.points = ReadPoints(src, body + 20, count, shape == Shape::Poly16);
        return r;
    }
    case Shape::PolyPoly:
    case Shape::PolyPoly16: {
        PolyPoly r{type, src.At<RectL>(body, "the bounds"), {}, {}};
        auto polys = src.At<std::uint32_t>(body + 16, "the figure count");
        auto total = src.At<std::uint32_t>(body + 20, "the point count");
        r.counts = src.Array<std::uint32_t>(body + 24, polys, "the figure sizes");
        // Summed in 64 bits so the figure sizes cannot wrap. Two figures of 3 and 4 points need a
        // total of 7; the points then start after the counts, at body + 24 + 4 × 2.
        std::uint64_t sum = 0;
        for (std::uint32_t c : r.counts) sum += c;
        if (sum != total)
            src.Fail(Format("the figure sizes add up to %llu points, the record holds %u",
                            static_cast<unsigned long long>(sum), total));
        r.points = ReadPoints(src, body + 24 + 4ull * polys, total, shape == Shape::PolyPoly16);
        return r;
    }
    case Shape::PolyDraw:
    case Shape::PolyDraw16: {
        PolyDraw r{type, src.At<RectL>(body, "the bounds"), {}, {}};
        auto count = src.At<std::uint32_t>(body + 16, "the point count");
        bool small = shape == Shape::PolyDraw16;
        r.points = ReadPoints(src, body + 20, count, small);
        // The types follow the points: 4 bytes per 16-bit point, 8 per 32-bit one. Three 16-bit
        // points put them at body + 32.
        r.types = src.Array<std::uint8_t>(body + 20 + (small ? 4ull : 8ull) * count, count, "the point types");
        return r;
    }
    case Shape::CreatePen:
        return CreatePen{src.At<std::uint32_t>(body, "the object index"), src.At<LogPen>(body + 4, "the pen")};
    case Shape::ExtCreatePen: {
        auto f = src.Fixed<ExtCreatePenRecord>();
        ExtCreatePen r;
        r.index = f.index;
        r.penStyle = f.penStyle;
        r.width = f.width;
        r.brushStyle = f.brushStyle;
        r.color = f.color;
        r.brushHatch = f.brushHatch;
        // The style entries follow the fixed struct directly.
        r.styleEntries = src.Array<std::uint32_t>(sizeof f, f.styleEntries, "the style entries");
        if (f.bmiSize || f.bitsSize) {
            auto info = src.Range(f.bmiOffset, f.bmiSize, "the pattern bitmap header");
            auto bits = src.Range(f.bitsOffset, f.bitsSize, "the pattern bitmap's pixel data");
            // The pattern bitmap is copied after its range checks only, without the validation
            // ReadDib applies.
            r.pattern = DibBytes{{info.begin(), info.end()}, {bits.begin(), bits.end()}};
        }
        return r;
    }
    case Shape::CreateBrush:
        return CreateBrush{src.At<std::uint32_t>(body, "the object index"), src.At<LogBrush>(body + 4, "the brush")};
    case Shape::CreateFont: {
        CreateFont r{src.At<std::uint32_t>(body, "the object index"), src.At<LogFontW>(body + 4, "the font"), {}};
        std::uint64_t rest = body + 4 + sizeof(LogFontW);
        // The LogFontW read above already proved the record reaches rest, so Size() - rest cannot
        // wrap. Everything after it is kept as further data.
        auto extra = src.Range(rest, src.Size() - rest, "the font's further data");
        r.extra.assign(extra.begin(), extra.end());
        return r;
    }
    case Shape::FillRegion: {
        Region r;
        r.type = type;
        r.bounds = src.At<RectL>(body, "the bounds");
        auto size = src.At<std::uint32_t>(body + 16, "the region size");
        r.brushIndex = src.At<std::uint32_t>(body + 20, "the brush index");
        r.region = ReadRegion(src, body + 24, size);
        // A fill needs a region, whereas a clip record below may carry none.
        if (!r.region) src.Fail("no region to fill");
        return r;
    }
    case Shape::ClipRegion: {
        Region r;
        r.type = type;
        auto size = src.At<std::uint32_t>(body, "the region size");
        r.mode = src.At<std::uint32_t>(body + 4, "the region mode");
        r.region = ReadRegion(src, body + 8, size);
        return r;
    }
    case Shape::BitBlt:
    case Shape::StretchBlt:
    case Shape::MaskBlt:
        return ReadBlt(src, shape);
    case Shape::StretchDIBits: {
        auto f = src.Fixed<StretchDIBitsRecord>();
        StretchDIBits r;
        detail::CopyDibPlacement(f, r);
        r.rop = f.rop;
        r.cxDest = f.cxDest;
        r.cyDest = f.cyDest;
        r.source = ReadDib(src, f.bmiOffset, f.bmiSize, f.bitsOffset, f.bitsSize, f.usageSrc, "the bitmap");
        return r;
    }
    case Shape::SetDIBitsToDevice: {
        auto f = src.Fixed<SetDIBitsToDeviceRecord>();
        SetDIBitsToDevice r;
        detail::CopyDibPlacement(f, r);
        r.startScan = f.startScan;
        r.scans = f.scans;
        // The limit is applied before the cast to int, so a huge count cannot turn negative for
        // ReadDib.
        if (f.scans > static_cast<std::uint32_t>(TDib::kMaxDimension)) src.Fail(Format("%u scan lines", f.scans));
        r.source = ReadDib(src, f.bmiOffset, f.bmiSize, f.bitsOffset, f.bitsSize, f.usageSrc, "the bitmap",
                           static_cast<int>(f.scans));
        return r;
    }
    case Shape::TextOut:
        return ReadTextOut(src);
    case Shape::SmallTextOut:
        return ReadSmallTextOut(src);
    case Shape::Comment: {
        auto size = src.At<std::uint32_t>(body, "the comment size");
        auto data = src.Range(body + 4, size, "the comment");
        return Comment{{data.begin(), data.end()}};
    }
    case Shape::Unknown:
        break;
    }
    // DecodeRecord guarantees the record holds its header, so Size() - body cannot wrap.
    auto payload = src.Range(body, src.Size() - body, "the record's data");
    return Unknown{type, {payload.begin(), payload.end()}};
}

}  // namespace

Record DecodeRecord(std::span<const std::uint8_t> bytes, std::size_t fileOffset) {
    std::uint32_t type = 0;
    // The type is read whenever 4 bytes exist, so even a record too short for its header fails
    // under its own type.
    if (bytes.size() >= 4) std::memcpy(&type, bytes.data(), 4);
    RecordSource src(type, fileOffset, bytes);
    if (bytes.size() < sizeof(RecordHeader)) src.Fail("a record shorter than its type and size");
    return Decode(src);
}

// The header is read as record type EMR_HEADER at file offset 0, so its errors name that position.
Header DecodeHeader(std::span<const std::uint8_t> bytes) {
    RecordSource src(EMR_HEADER, 0, bytes);
    if (bytes.size() < kHeaderBaseSize)
        src.Fail(
            Format("a header of %d bytes, at least %u are needed", static_cast<int>(bytes.size()), kHeaderBaseSize));
    HeaderRecord h;
    // A record shorter than HeaderRecord fills only its first bytes, and the memset below clears
    // what it does not reach.
    std::memcpy(&h, bytes.data(), std::min<std::size_t>(bytes.size(), sizeof h));
    if (bytes.size() < sizeof h) {
        // Without the extensions the fields past the record are not ours to read.
        std::size_t kept = bytes.size() < kHeaderExtension1Size ? kHeaderBaseSize : kHeaderExtension1Size;
        std::memset(reinterpret_cast<std::uint8_t*>(&h) + kept, 0, sizeof h - kept);
    }
    if (h.signature != kSignature) src.Fail(Format("the signature is 0x%08X, not \" EMF\"", h.signature));
    Header header;
    header.bounds = h.bounds;
    header.frame = h.frame;
    header.version = h.version;
    header.bytes = h.bytes;
    header.records = h.records;
    header.handles = h.handles;
    header.paletteEntries = h.paletteEntries;
    header.device = h.device;
    header.millimeters = h.millimeters;
    // The extensions are there when the record is long enough and the description does not
    // start inside them.
    std::uint64_t descriptionStart = h.descriptionChars ? h.descriptionOffset : bytes.size();
    bool extension1 = bytes.size() >= kHeaderExtension1Size && descriptionStart >= kHeaderExtension1Size;
    bool extension2 = bytes.size() >= sizeof h && descriptionStart >= sizeof h;
    // The pixel format is only range-checked; its bytes are not kept.
    if (extension1 && h.pixelFormatSize) src.Range(h.pixelFormatOffset, h.pixelFormatSize, "the pixel format");
    if (extension2) header.micrometers = h.micrometers;
    if (h.descriptionChars) {
        // A description must not start inside the base fields; it is read as UTF-16 code units.
        if (h.descriptionOffset < kHeaderBaseSize) src.Fail("the description overlaps the header's fields");
        header.description = ReadText(src, h.descriptionOffset, h.descriptionChars, false);
    }
    return header;
}

}  // namespace sg::emf
