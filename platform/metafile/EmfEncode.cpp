/*
 * Writes metafile records into a growing byte vector in their binary layout. EncodeRecord visits
 * the Record variant with RecordEncoder, whose operator for each kind builds an Encoder bound to
 * the output and to the offset where the record starts. Most records write the type and a
 * placeholder size, then the body, then Finish pads to four bytes and patches in the size. Records
 * with trailing arrays or bitmaps first write their fixed part with zero offsets, append the
 * variable data, then overwrite the fixed part once offsets, measured from the record start, are
 * known. A failed check throws EmfError with the record number and start offset, and EncodeRecord
 * then cuts the vector back to where the record began.
 */
#include "platform/metafile/EmfEncode.h"

#include "base/Format.h"
#include "platform/metafile/EmfBytes.h"
#include "platform/metafile/EmfRecordNames.h"
#include "platform/metafile/EmfShape.h"

#include <limits>

namespace sg::emf {

using detail::Pad4;
using detail::PatchAt;
using detail::Put;
using detail::PutArray;

namespace {

// Narrows with a plain cast, so only the low 32 bits survive; Finish is where a whole record's
// size is checked against the 32-bit limit.
std::uint32_t Size32(std::size_t size) { return static_cast<std::uint32_t>(size); }

// Tracks one record being appended: the output vector, the record number reported in errors, and
// start_, the vector size when the record began, from which sizes and offsets are measured.
class Encoder {
public:
    // start_ is taken here, so the Encoder must be built before any byte of the record is written.
    Encoder(std::vector<std::uint8_t>& out, std::uint32_t type) : out_(out), type_(type), start_(out.size()) {}

    [[noreturn]] void Fail(const std::string& detail) const { throw EmfError(type_, start_, detail); }

    // Passes when the record number's shape is a or b, so a value of one kind cannot be written
    // under another kind's number.
    void Expect(Shape a, Shape b = Shape::Unknown) const {
        Shape s = ShapeOf(type_);
        if (s != a && s != b) Fail("the record number does not belong to this kind of record");
    }

    // Starts the record: type and a size patched by Finish.
    void Begin() { Put(out_, RecordHeader{type_, 0}); }
    // Padding comes before the size is measured, so the stored size includes it. The size goes at
    // start_ + 4, just after the four-byte type.
    void Finish() {
        Pad4(out_);
        std::size_t size = out_.size() - start_;
        if (size > std::numeric_limits<std::uint32_t>::max()) Fail("the record exceeds 4 GB");
        PatchAt(out_, start_ + 4, Size32(size));
    }

    // Offsets stored inside a record are counted from its own first byte, not from the start of
    // the vector.
    std::uint32_t Offset() const { return Size32(out_.size() - start_); }
    std::vector<std::uint8_t>& Out() { return out_; }
    std::size_t Start() const { return start_; }

    // The 16-bit forms store each point as two int16 values. Every point is range-checked before
    // it is written, and the first one out of range throws, naming its index.
    void Points(const std::vector<PointL>& points, bool sixteenBit) {
        if (!sixteenBit) {
            PutArray(out_, std::span<const PointL>(points));
            return;
        }
        for (std::size_t i = 0; i < points.size(); ++i) {
            const PointL& p = points[i];
            // For example, x = 40000 is above 32767 and fails, while -32768 still fits.
            if (p.x < std::numeric_limits<std::int16_t>::min() || p.x > std::numeric_limits<std::int16_t>::max() ||
                p.y < std::numeric_limits<std::int16_t>::min() || p.y > std::numeric_limits<std::int16_t>::max())
                Fail(Format("point %d (%d, %d) does not fit into 16 bits", static_cast<int>(i), p.x, p.y));
            Put(out_, PointS{static_cast<std::int16_t>(p.x), static_cast<std::int16_t>(p.y)});
        }
    }

    // Appends a DIB's info and bits; returns their offsets and sizes (zero without a bitmap).
    struct DibPlace {
        std::uint32_t infoOffset = 0, infoSize = 0, bitsOffset = 0, bitsSize = 0;
    };
    // Info and bits each get padded, and their offsets are read from Offset before each is
    // appended. With a 100-byte fixed part and a 40-byte info, the info sits at offset 100 and the
    // bits at 140.
    DibPlace Dib(const std::optional<DibBytes>& dib) {
        DibPlace place;
        if (!dib) return place;
        place.infoOffset = Offset();
        place.infoSize = Size32(dib->info.size());
        PutArray(out_, std::span<const std::uint8_t>(dib->info));
        Pad4(out_);
        place.bitsOffset = Offset();
        place.bitsSize = Size32(dib->bits.size());
        PutArray(out_, std::span<const std::uint8_t>(dib->bits));
        Pad4(out_);
        return place;
    }

    // regionSize here counts only the rectangles, while RegionSize below adds the header to give
    // the size of the whole region block.
    void Region(const std::optional<RegionData>& region) {
        if (!region) return;
        RegionDataHeader h;
        h.count = Size32(region->rects.size());
        h.regionSize = Size32(region->rects.size() * sizeof(RectL));
        h.bounds = region->bounds;
        Put(out_, h);
        PutArray(out_, std::span<const RectL>(region->rects));
    }

private:
    std::vector<std::uint8_t>& out_;
    std::uint32_t type_;
    std::size_t start_;
};

// Header plus rectangles, or 0 with no region; callers write it into the fixed part before the
// region itself follows.
std::uint32_t RegionSize(const std::optional<RegionData>& region) {
    return region ? Size32(sizeof(RegionDataHeader) + region->rects.size() * sizeof(RectL)) : 0;
}

// Visitor over Record. Records whose number is fixed construct their Encoder with that number and
// skip Expect; the others take r.type and check its shape.
struct RecordEncoder {
    std::vector<std::uint8_t>& out;

    void operator()(const Eof& r) {
        Encoder e(out, EMR_EOF);
        e.Begin();
        Put(out, Size32(r.palette.size()));
        // 16 is where the palette starts: 8 bytes of type and size, then the count and this offset
        // field, 4 bytes each.
        Put(out, r.palette.empty() ? 0u : 16u);
        PutArray(out, std::span<const std::uint32_t>(r.palette));
        // The +4 counts this field itself. With an empty palette: 8 + 4 + 4 = 16 bytes so far, so
        // 20 is stored. Every field is four bytes, so Finish adds no padding and the value equals
        // the record size.
        Put(out, Size32(out.size() - e.Start() + 4));  // nSizeLast: the record's own size
        e.Finish();
    }
    void operator()(const NoParams& r) {
        Encoder e(out, r.type);
        e.Expect(Shape::NoParams);
        e.Begin();
        e.Finish();
    }
    void operator()(const Value& r) {
        Encoder e(out, r.type);
        e.Expect(Shape::Value);
        e.Begin();
        Put(out, r.value);
        e.Finish();
    }
    void operator()(const Pair& r) {
        Encoder e(out, r.type);
        e.Expect(Shape::Pair);
        e.Begin();
        Put(out, PointL{r.x, r.y});
        e.Finish();
    }
    void operator()(const Box& r) {
        Encoder e(out, r.type);
        e.Expect(Shape::Box);
        e.Begin();
        Put(out, r.rect);
        e.Finish();
    }
    void operator()(const ScaleExtent& r) {
        Encoder e(out, r.type);
        e.Expect(Shape::ScaleExtent);
        e.Begin();
        for (std::int32_t v : {r.xNum, r.xDenom, r.yNum, r.yDenom}) Put(out, v);
        e.Finish();
    }
    void operator()(const RoundRect& r) {
        Encoder e(out, EMR_ROUNDRECT);
        e.Begin();
        Put(out, r.box);
        Put(out, r.corner);
        e.Finish();
    }
    void operator()(const Arc& r) {
        Encoder e(out, r.type);
        e.Expect(Shape::Arc);
        e.Begin();
        Put(out, r.box);
        Put(out, r.start);
        Put(out, r.end);
        e.Finish();
    }
    void operator()(const AngleArc& r) {
        Encoder e(out, EMR_ANGLEARC);
        e.Begin();
        Put(out, r.center);
        Put(out, r.radius);
        Put(out, r.startAngle);
        Put(out, r.sweepAngle);
        e.Finish();
    }
    void operator()(const SetPixel& r) {
        Encoder e(out, EMR_SETPIXELV);
        e.Begin();
        Put(out, r.point);
        Put(out, r.color);
        e.Finish();
    }
    void operator()(const Transform& r) {
        Encoder e(out, r.type);
        e.Expect(Shape::Transform);
        e.Begin();
        Put(out, r.xform);
        // Only EMR_MODIFYWORLDTRANSFORM stores a mode, and any other number must have mode 0. A
        // failure here comes after bytes were written, and EncodeRecord removes them.
        if (r.type == EMR_MODIFYWORLDTRANSFORM)
            Put(out, r.mode);
        else if (r.mode != 0)
            e.Fail("EMR_SETWORLDTRANSFORM has no mode");
        e.Finish();
    }
    void operator()(const Poly& r) {
        Encoder e(out, r.type);
        e.Expect(Shape::Poly, Shape::Poly16);
        e.Begin();
        Put(out, r.bounds);
        Put(out, Size32(r.points.size()));
        e.Points(r.points, ShapeOf(r.type) == Shape::Poly16);
        e.Finish();
    }
    void operator()(const PolyPoly& r) {
        Encoder e(out, r.type);
        e.Expect(Shape::PolyPoly, Shape::PolyPoly16);
        // Summed in 64 bits so that many large counts cannot wrap around and falsely match the
        // point count.
        std::uint64_t total = 0;
        for (std::uint32_t c : r.counts) total += c;
        // Checked before Begin, so a mismatch throws with nothing of the record written yet.
        if (total != r.points.size())
            e.Fail(Format("the counts add up to %llu points, %d are given", static_cast<unsigned long long>(total),
                          static_cast<int>(r.points.size())));
        e.Begin();
        Put(out, r.bounds);
        Put(out, Size32(r.counts.size()));
        Put(out, Size32(r.points.size()));
        PutArray(out, std::span<const std::uint32_t>(r.counts));
        e.Points(r.points, ShapeOf(r.type) == Shape::PolyPoly16);
        e.Finish();
    }
    void operator()(const PolyDraw& r) {
        Encoder e(out, r.type);
        e.Expect(Shape::PolyDraw, Shape::PolyDraw16);
        if (r.types.size() != r.points.size())
            e.Fail(Format("%d point types for %d points", static_cast<int>(r.types.size()),
                          static_cast<int>(r.points.size())));
        e.Begin();
        Put(out, r.bounds);
        Put(out, Size32(r.points.size()));
        e.Points(r.points, ShapeOf(r.type) == Shape::PolyDraw16);
        // The one-byte types follow the points, and Finish pads their tail to four bytes.
        PutArray(out, std::span<const std::uint8_t>(r.types));
        e.Finish();
    }
    void operator()(const CreatePen& r) {
        Encoder e(out, EMR_CREATEPEN);
        e.Begin();
        Put(out, r.index);
        Put(out, r.pen);
        e.Finish();
    }
    // No Begin: the whole fixed part, including the header fields, is written as a placeholder so
    // the style entries and the pattern bitmap land after it. It is overwritten at the end.
    void operator()(const ExtCreatePen& r) {
        Encoder e(out, EMR_EXTCREATEPEN);
        ExtCreatePenRecord fixed;
        fixed.index = r.index;
        fixed.penStyle = r.penStyle;
        fixed.width = r.width;
        fixed.brushStyle = r.brushStyle;
        fixed.color = r.color;
        fixed.brushHatch = r.brushHatch;
        fixed.styleEntries = Size32(r.styleEntries.size());
        Put(out, fixed);
        PutArray(out, std::span<const std::uint32_t>(r.styleEntries));
        auto place = e.Dib(r.pattern);
        fixed.bmiOffset = place.infoOffset;
        fixed.bmiSize = place.infoSize;
        fixed.bitsOffset = place.bitsOffset;
        fixed.bitsSize = place.bitsSize;
        e.Finish();
        // Taken after Finish, so it includes padding; the patch replaces the size Finish wrote at
        // start + 4 with the same value.
        fixed.size = e.Offset();
        PatchAt(out, e.Start(), fixed);
    }
    void operator()(const CreateBrush& r) {
        Encoder e(out, EMR_CREATEBRUSHINDIRECT);
        e.Begin();
        Put(out, r.index);
        Put(out, r.brush);
        e.Finish();
    }
    void operator()(const CreateFont& r) {
        Encoder e(out, EMR_EXTCREATEFONTINDIRECTW);
        e.Begin();
        Put(out, r.index);
        Put(out, r.font);
        PutArray(out, std::span<const std::uint8_t>(r.extra));
        e.Finish();
    }
    void operator()(const Region& r) {
        Encoder e(out, r.type);
        e.Expect(Shape::FillRegion, Shape::ClipRegion);
        e.Begin();
        // EMR_FILLRGN needs a region and stores bounds, size and brush index before it. The clip
        // form stores only size and mode, and writes no region data when none is given.
        if (r.type == EMR_FILLRGN) {
            if (!r.region) e.Fail("EMR_FILLRGN needs region data");
            Put(out, r.bounds);
            Put(out, RegionSize(r.region));
            Put(out, r.brushIndex);
        } else {
            Put(out, RegionSize(r.region));
            Put(out, r.mode);
        }
        e.Region(r.region);
        e.Finish();
    }
    void operator()(const Blt& r) {
        Encoder e(out, r.type);
        Shape shape = ShapeOf(r.type);
        // Checked by hand instead of with Expect because three shapes are allowed.
        if (shape != Shape::BitBlt && shape != Shape::StretchBlt && shape != Shape::MaskBlt)
            e.Fail("the record number does not belong to this kind of record");
        // Only EMR_MASKBLT has fields for a mask, so a mask given to the other two would have
        // nowhere to be described.
        if (shape != Shape::MaskBlt && r.mask) e.Fail("only EMR_MASKBLT carries a mask");
        MaskBltRecord fixed;
        // b is a reference into fixed, so every field set on b is also part of the MaskBltRecord
        // written for EMR_MASKBLT.
        BitBltRecord& b = fixed.blt;
        b.type = r.type;
        b.bounds = r.bounds;
        b.xDest = r.xDest;
        b.yDest = r.yDest;
        b.cxDest = r.cxDest;
        b.cyDest = r.cyDest;
        b.rop = r.rop;
        b.xSrc = r.xSrc;
        b.ySrc = r.ySrc;
        b.xformSrc = r.xformSrc;
        b.bkColorSrc = r.bkColorSrc;
        b.usageSrc = r.usageSrc;
        fixed.xMask = r.xMask;
        fixed.yMask = r.yMask;
        fixed.usageMask = r.usageMask;
        // The placeholder matches the shape's layout, so the bitmaps start right after the correct
        // fixed part.
        if (shape == Shape::StretchBlt) {
            Put(out, StretchBltRecord{b, r.cxSrc, r.cySrc});
        } else if (shape == Shape::MaskBlt) {
            Put(out, fixed);
        } else {
            Put(out, b);
        }
        // Source first, then mask. Without a mask the second call appends nothing and leaves the
        // mask offsets zero.
        auto source = e.Dib(r.source);
        auto mask = e.Dib(r.mask);
        e.Finish();
        // The size and offsets are known only now. The final patch copies b again into a
        // StretchBltRecord, because the first one was built from b before these fields were set.
        b.size = e.Offset();
        b.bmiOffset = source.infoOffset;
        b.bmiSize = source.infoSize;
        b.bitsOffset = source.bitsOffset;
        b.bitsSize = source.bitsSize;
        fixed.maskBmiOffset = mask.infoOffset;
        fixed.maskBmiSize = mask.infoSize;
        fixed.maskBitsOffset = mask.bitsOffset;
        fixed.maskBitsSize = mask.bitsSize;
        if (shape == Shape::StretchBlt)
            PatchAt(out, e.Start(), StretchBltRecord{b, r.cxSrc, r.cySrc});
        else if (shape == Shape::MaskBlt)
            PatchAt(out, e.Start(), fixed);
        else
            PatchAt(out, e.Start(), b);
    }
    void operator()(const StretchDIBits& r) {
        StretchDIBitsRecord fixed;
        // Fills the fields the two bitmap-drawing records share; the per-record fields follow.
        detail::CopyDibPlacement(r, fixed);
        fixed.rop = r.rop;
        fixed.cxDest = r.cxDest;
        fixed.cyDest = r.cyDest;
        PutWithDib(EMR_STRETCHDIBITS, fixed, r.source);
    }
    void operator()(const SetDIBitsToDevice& r) {
        SetDIBitsToDeviceRecord fixed;
        detail::CopyDibPlacement(r, fixed);
        fixed.startScan = r.startScan;
        fixed.scans = r.scans;
        PutWithDib(EMR_SETDIBITSTODEVICE, fixed, r.source);
    }
    // A fixed part followed by one bitmap, whose offsets and sizes go into the fixed part.
    template <typename Fixed>
    void PutWithDib(std::uint32_t type, Fixed fixed, const std::optional<DibBytes>& dib) {
        Encoder e(out, type);
        Put(out, fixed);
        auto place = e.Dib(dib);
        e.Finish();
        fixed.size = e.Offset();
        fixed.bmiOffset = place.infoOffset;
        fixed.bmiSize = place.infoSize;
        fixed.bitsOffset = place.bitsOffset;
        fixed.bitsSize = place.bitsSize;
        PatchAt(out, e.Start(), fixed);
    }
    void operator()(const TextOut& r) {
        Encoder e(out, r.type);
        e.Expect(Shape::TextOut);
        bool wide = r.type == EMR_EXTTEXTOUTW;
        std::size_t n = r.text.size();
        // ETO_PDY stores an x and a y advance per character, so 5 characters need 10 values; an
        // empty dx means no advances are stored.
        std::size_t dxCount = (r.options & ETO_PDY) ? 2 * n : n;
        if (!r.dx.empty() && r.dx.size() != dxCount)
            e.Fail(Format("%d advances for %d characters", static_cast<int>(r.dx.size()), static_cast<int>(n)));
        ExtTextOutRecord fixed;
        fixed.type = r.type;
        fixed.bounds = r.bounds;
        fixed.graphicsMode = r.graphicsMode;
        fixed.exScale = r.exScale;
        fixed.eyScale = r.eyScale;
        fixed.text.reference = r.reference;
        fixed.text.chars = Size32(n);
        fixed.text.options = r.options;
        fixed.text.rect = r.rect;
        Put(out, fixed);
        // The text starts right after the fixed part, and that offset is recorded before the text
        // is appended.
        fixed.text.stringOffset = e.Offset();
        if (wide) {
            PutArray(out, std::span<const char16_t>(r.text));
        } else {
            for (char16_t c : r.text) {
                // The narrow form stores one byte per character, so any code unit above 0xFF
                // throws instead of being cut.
                if (c > 0xFF) e.Fail("EMR_EXTTEXTOUTA holds one byte per character");
                out.push_back(static_cast<std::uint8_t>(c));
            }
        }
        // Aligns the advances that follow. Without advances, dxOffset stays as the fixed part's
        // default.
        Pad4(out);
        if (!r.dx.empty()) {
            fixed.text.dxOffset = e.Offset();
            PutArray(out, std::span<const std::int32_t>(r.dx));
        }
        e.Finish();
        fixed.size = e.Offset();
        PatchAt(out, e.Start(), fixed);
    }
    void operator()(const SmallTextOut& r) {
        Encoder e(out, EMR_SMALLTEXTOUT);
        SmallTextOutRecord fixed;
        fixed.x = r.point.x;
        fixed.y = r.point.y;
        fixed.chars = Size32(r.text.size());
        fixed.options = r.options;
        fixed.graphicsMode = r.graphicsMode;
        fixed.exScale = r.exScale;
        fixed.eyScale = r.eyScale;
        Put(out, fixed);
        // The bounds are present only when ETO_NO_RECT is clear, so the same flag must be read
        // back to find where the text starts.
        if (!(r.options & ETO_NO_RECT)) Put(out, r.bounds);
        // ETO_SMALL_CHARS stores one byte per character, and anything above 0xFF throws. Without
        // it the text is UTF-16.
        if (r.options & ETO_SMALL_CHARS) {
            for (char16_t c : r.text) {
                if (c > 0xFF) e.Fail("with ETO_SMALL_CHARS the text holds one byte per character");
                out.push_back(static_cast<std::uint8_t>(c));
            }
        } else {
            PutArray(out, std::span<const char16_t>(r.text));
        }
        e.Finish();
        // Writes the padded total size into the size field at start + 4, after the fixed part was
        // written without one.
        PatchAt(out, e.Start() + 4, e.Offset());
    }
    void operator()(const Comment& r) {
        Encoder e(out, EMR_GDICOMMENT);
        e.Begin();
        Put(out, Size32(r.data.size()));
        PutArray(out, std::span<const std::uint8_t>(r.data));
        e.Finish();
    }
    void operator()(const Unknown& r) {
        Encoder e(out, r.type);
        // A known record number must go through its own layout; only numbers whose shape is
        // Unknown are passed through, with the payload copied as raw bytes.
        if (ShapeOf(r.type) != Shape::Unknown) e.Fail("a known record cannot be written as unknown");
        e.Begin();
        PutArray(out, std::span<const std::uint8_t>(r.payload));
        e.Finish();
    }
};

}  // namespace

void EncodeRecord(std::vector<std::uint8_t>& out, const Record& record) {
    // Records where the vector stood before this record, so any exception, not only EmfError, can
    // cut the vector back to whole records.
    std::size_t mark = out.size();
    try {
        std::visit(RecordEncoder{out}, record);
    } catch (...) {
        out.resize(mark);  // never leave half a record behind
        throw;
    }
}

// Copies the header fields as given, including bytes and records, which are not computed here,
// then writes the fixed header.
void EncodeHeader(std::vector<std::uint8_t>& out, const Header& header) {
    HeaderRecord h;
    h.bounds = header.bounds;
    h.frame = header.frame;
    h.version = header.version;
    h.bytes = header.bytes;
    h.records = header.records;
    h.handles = header.handles;
    h.paletteEntries = header.paletteEntries;
    h.device = header.device;
    h.millimeters = header.millimeters;
    h.micrometers = header.micrometers;
    // Offsets and size are measured from here, where the header begins.
    std::size_t start = out.size();
    Put(out, h);
    // With an empty description, the description count and offset keep HeaderRecord's defaults and
    // nothing follows the fixed part.
    if (!header.description.empty()) {
        h.descriptionChars = Size32(header.description.size());
        // The description follows the fixed part directly, so its offset equals the fixed part's
        // size. Pad4 then rounds the record to four bytes.
        h.descriptionOffset = Size32(out.size() - start);
        PutArray(out, std::span<const char16_t>(header.description));
        Pad4(out);
    }
    // The size is computed after the description and padding, and the fixed part is then rewritten
    // with it and the description fields.
    h.size = Size32(out.size() - start);
    PatchAt(out, start, h);
}

}  // namespace sg::emf
