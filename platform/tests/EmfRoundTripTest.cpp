/*
 * Checks that records written by TEmfWriter or EncodeRecord come back unchanged from ReadMetafile
 * and DecodeAll. EveryKind builds at least one value of each record kind the decoder interprets,
 * with edge values such as 16-bit extremes, odd counts that need padding, empty lists and absent
 * optional parts. Other tests pin what the writer derives: the header's counts, bounds and device
 * sizes, and byte offsets read back with plain memcpy rather than with the decoder. The last test
 * makes sure the encoder throws on records the layout cannot hold and leaves its output buffer as
 * it was.
 */
#include "base/drawing/TFont.h"
#include "platform/metafile/EmfDecode.h"
#include "platform/metafile/EmfEncode.h"
#include "platform/metafile/EmfError.h"
#include "platform/metafile/EmfReader.h"
#include "platform/metafile/EmfRecordNames.h"
#include "platform/metafile/TDib.h"
#include "platform/metafile/TEmfWriter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace sg {
namespace {

using namespace emf;

// Sets two pixels of a 3 x 2 DIB. At 16 or more bits the second pixel gets 0x123456 masked to the
// depth: 0x3456 at 16 bits, the full value at 24. At 32 bits the shift is capped at 31, since
// shifting 1u by 32 is undefined.
DibBytes SmallDib(int bitCount) {
    TDib dib(3, 2, bitCount);
    dib.SetPixelValue(0, 0, 1);
    dib.SetPixelValue(2, 1, bitCount >= 16 ? 0x123456u & ((1u << std::min(bitCount, 31)) - 1) : 1u);
    return DibBytes{dib.InfoBytes(), dib.Bits()};
}

// Every field gets a non-default value, so a dropped or swapped field breaks equality. The face is
// copied without its terminating zero.
LogFontW Font(const char16_t* face, std::int32_t height) {
    LogFontW f;
    f.height = height;
    f.width = 7;
    f.escapement = 900;
    f.orientation = 900;
    f.weight = FW_BOLD;
    f.italic = 1;
    f.charSet = static_cast<std::uint8_t>(EASTEUROPE_CHARSET);
    f.outPrecision = OUT_TT_ONLY_PRECIS;
    f.quality = PROOF_QUALITY;
    f.pitchAndFamily = VARIABLE_PITCH;
    std::char_traits<char16_t>::copy(f.faceName, face, std::char_traits<char16_t>::length(face));
    return f;
}

// One or more values of every record kind the reader interprets, and an unknown one.
std::vector<Record> EveryKind() {
    // Some values are chosen to hit edge cases. The -2 in EMR_RESTOREDC is a relative level stored
    // as unsigned, and the 70000 in the pairs does not fit in 16 bits.
    std::vector<Record> r;
    for (std::uint32_t t : {EMR_SAVEDC, EMR_BEGINPATH, EMR_ENDPATH, EMR_CLOSEFIGURE, EMR_ABORTPATH})
        r.push_back(NoParams{t});
    r.push_back(Value{EMR_SETMAPMODE, MM_ANISOTROPIC});
    r.push_back(Value{EMR_SETBKMODE, TRANSPARENT});
    r.push_back(Value{EMR_SETTEXTALIGN, TA_BASELINE | TA_CENTER});
    r.push_back(Value{EMR_SETTEXTCOLOR, 0x00336699});
    r.push_back(Value{EMR_RESTOREDC, static_cast<std::uint32_t>(-2)});
    r.push_back(Value{EMR_SELECTOBJECT, StockIndex(NULL_PEN)});
    r.push_back(Value{EMR_SELECTOBJECT, 3});
    r.push_back(Value{EMR_DELETEOBJECT, 3});
    for (std::uint32_t t : {EMR_SETWINDOWEXTEX, EMR_SETVIEWPORTORGEX, EMR_MOVETOEX, EMR_LINETO})
        r.push_back(Pair{t, -5, 70000});
    for (std::uint32_t t : {EMR_RECTANGLE, EMR_ELLIPSE, EMR_INTERSECTCLIPRECT, EMR_FILLPATH})
        r.push_back(Box{t, RectL{1, 2, 30, -40}});
    r.push_back(ScaleExtent{EMR_SCALEWINDOWEXTEX, 1, 2, 3, 4});
    r.push_back(RoundRect{RectL{0, 0, 10, 10}, SizeL{3, 4}});
    for (std::uint32_t t : {EMR_ARC, EMR_CHORD, EMR_PIE, EMR_ARCTO})
        r.push_back(Arc{t, RectL{0, 0, 100, 50}, PointL{100, 25}, PointL{0, 25}});
    r.push_back(AngleArc{PointL{50, 50}, 20, 45.5f, -270.0f});
    r.push_back(SetPixel{PointL{3, 4}, 0x0000FF});
    r.push_back(Transform{EMR_SETWORLDTRANSFORM, XForm{0, 1, -1, 0, 10.5f, -3}, 0});
    r.push_back(Transform{EMR_MODIFYWORLDTRANSFORM, XForm{2, 0, 0, 2, 0, 0}, MWT_LEFTMULTIPLY});
    for (std::uint32_t t : {EMR_POLYLINE, EMR_POLYGON, EMR_POLYBEZIERTO})
        r.push_back(Poly{t, RectL{-100000, 0, 5, 5}, {{-100000, 0}, {5, 5}, {1, 2}}});
    for (std::uint32_t t : {EMR_POLYLINE16, EMR_POLYGON16, EMR_POLYLINETO16})  // odd count: padding
        r.push_back(Poly{t, RectL{-7, 0, 32767, 5}, {{-7, 0}, {32767, -32768}, {1, 2}}});
    // A polyline with no points checks that the count and bounds alone encode and decode.
    r.push_back(Poly{EMR_POLYLINE, RectL{}, {}});
    r.push_back(PolyPoly{EMR_POLYPOLYGON, RectL{0, 0, 9, 9}, {2, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}});
    r.push_back(PolyPoly{EMR_POLYPOLYLINE16, RectL{0, 0, 9, 9}, {1, 2}, {{0, 0}, {1, -1}, {2, 2}}});
    r.push_back(PolyDraw{
        EMR_POLYDRAW, RectL{}, {{0, 0}, {10, 0}, {10, 10}}, {PT_MOVETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE}});
    r.push_back(PolyDraw{EMR_POLYDRAW16, RectL{}, {{0, 0}, {10, 0}}, {PT_MOVETO, PT_LINETO}});
    r.push_back(CreatePen{1, LogPen{PS_DASH, PointL{3, 0}, 0x00FF00}});
    r.push_back(ExtCreatePen{
        2, PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 5, BS_SOLID, 0x112233, 0, {4, 2, 1, 2}, std::nullopt});
    r.push_back(ExtCreatePen{4, PS_GEOMETRIC, 5, BS_DIBPATTERNPT, 0, DIB_RGB_COLORS, {}, SmallDib(1)});
    r.push_back(CreateBrush{5, LogBrush{BS_HATCHED, 0x0000FF, HS_DIAGCROSS}});
    r.push_back(CreateFont{6, Font(u"Courier New", -16), {}});
    r.push_back(CreateFont{7, Font(u"Arial", 20), std::vector<std::uint8_t>(228, 0)});
    r.push_back(Region{EMR_FILLRGN, RectL{0, 0, 20, 20}, 5, 0,
                       RegionData{RectL{0, 0, 21, 21}, {{0, 0, 10, 10}, {10, 10, 21, 21}}}});
    r.push_back(Region{EMR_EXTSELECTCLIPRGN, RectL{}, 0, RGN_COPY, RegionData{RectL{0, 0, 5, 5}, {{0, 0, 5, 5}}}});
    // With no region data, the record is only 16 bytes and its data size is 0, as
    // LayoutsMatchThePublishedOffsets confirms.
    r.push_back(Region{EMR_EXTSELECTCLIPRGN, RectL{}, 0, RGN_COPY, std::nullopt});
    Blt fill;
    fill.bounds = RectL{10, 10, 19, 19};
    fill.xDest = 10;
    fill.yDest = 10;
    fill.cxDest = 10;
    fill.cyDest = 10;
    fill.rop = PATCOPY;
    r.push_back(fill);
    Blt bitblt = fill;
    bitblt.rop = SRCCOPY;
    bitblt.source = SmallDib(24);
    bitblt.xformSrc = XForm{1, 0, 0, 1, 2, 3};
    r.push_back(bitblt);
    // These copy the EMR_BITBLT record and change only the type, the source size and the source
    // DIB, which becomes 8 bits per pixel.
    for (std::uint32_t t : {EMR_STRETCHBLT, EMR_ALPHABLEND, EMR_TRANSPARENTBLT}) {
        Blt stretch = bitblt;
        stretch.type = t;
        stretch.cxSrc = 3;
        stretch.cySrc = 2;
        stretch.source = SmallDib(8);
        r.push_back(stretch);
    }
    Blt mask = bitblt;
    mask.type = EMR_MASKBLT;
    mask.mask = SmallDib(1);
    mask.xMask = 1;
    r.push_back(mask);
    // Covers each supported bit depth. The negative cyDest checks that signed destination sizes
    // survive the round trip.
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        StretchDIBits s;
        s.bounds = RectL{0, 0, 29, 19};
        s.cxSrc = 3;
        s.cySrc = 2;
        s.cxDest = 30;
        s.cyDest = -20;
        s.source = SmallDib(bits);
        r.push_back(s);
    }
    SetDIBitsToDevice toDevice;
    toDevice.cxSrc = 3;
    toDevice.cySrc = 1;
    toDevice.scans = 1;
    TDib dib(3, 2, 24);
    auto bits = dib.Bits();
    // The DIB has two rows but only one stride of bits is kept, matching scans = 1.
    bits.resize(static_cast<std::size_t>(dib.Stride()));  // one scan line of two
    toDevice.source = DibBytes{dib.InfoBytes(), bits};
    r.push_back(toDevice);
    TextOut text;
    text.bounds = RectL{10, 20, 40, 35};
    text.exScale = 26.4583f;
    text.eyScale = 26.4583f;
    text.reference = PointL{10, 20};
    text.text = u"Žluťá";  // ten bytes of text: the advances follow after padding
    text.dx = {7, 8, 7, 8, 7};
    r.push_back(text);
    text.text = u"ab";
    text.dx.clear();
    text.options = ETO_CLIPPED | ETO_OPAQUE;
    text.rect = RectL{0, 0, 50, 50};
    r.push_back(text);
    // ETO_PDY gives each character an x and a y advance, so two characters carry four entries.
    text.options = ETO_PDY;
    text.dx = {7, 0, 8, 1};
    r.push_back(text);
    TextOut ansi = text;
    ansi.type = EMR_EXTTEXTOUTA;
    ansi.options = 0;
    ansi.text = u"\u00E8x!";  // bytes, one per character
    ansi.dx = {1, 2, 3};
    r.push_back(ansi);
    TextOut empty;
    // A default TextOut checks the record with no text and no advances.
    r.push_back(empty);
    r.push_back(SmallTextOut{PointL{5, 6}, 0, GM_COMPATIBLE, 1, 1, RectL{0, 0, 9, 9}, u"wide"});
    r.push_back(SmallTextOut{PointL{5, 6}, ETO_NO_RECT | ETO_SMALL_CHARS, GM_ADVANCED, 0, 0, RectL{}, u"abc"});
    r.push_back(Comment{{1, 2, 3, 4, 5}});
    // Unknown records keep their payload bytes as written; the second one has an empty payload.
    r.push_back(Unknown{EMR_SETICMPROFILEW, {1, 0, 0, 0, 2, 0, 0, 0}});
    r.push_back(Unknown{EMR_GRADIENTFILL, {}});
    return r;
}

// DecodeAll returns the records without the header plus the EMR_EOF that Finish adds, which is why
// one extra record is expected. file.records also includes the header view, and every record view
// must be 4-byte aligned in both size and offset.
TEST(EmfRoundTrip, EveryRecordKindComesBackAsItWasWritten) {
    TEmfWriter writer;
    std::vector<Record> records = EveryKind();
    for (const Record& r : records) writer.Write(r);
    const auto& bytes = writer.Finish(TEmfDevice{794, 1123, 96, 96});

    Metafile file = ReadMetafile(bytes);
    EXPECT_TRUE(file.warnings.empty());
    std::vector<Record> back = DecodeAll(file);
    ASSERT_EQ(back.size(), records.size() + 1);
    for (std::size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(back[i], records[i]) << i << ": " << RecordName(TypeOf(records[i]));
    EXPECT_EQ(back.back(), Record(Eof{}));
    for (const RecordView& view : file.records) {
        EXPECT_EQ(view.bytes.size() % 4, 0u) << RecordName(view.type);
        EXPECT_EQ(view.offset % 4, 0u);
    }
}

// handles is 5 because the highest slot used is 4. The pen in slot 4 and the font in slot 2 count,
// the stock brush does not, and the empty metafile reports 1.
TEST(EmfRoundTrip, HeaderCountsRecordsBytesHandlesAndDevice) {
    TEmfWriter writer;
    writer.Write(CreatePen{4, LogPen{}});
    writer.Write(Value{EMR_SELECTOBJECT, 4});
    writer.Write(Value{EMR_SELECTOBJECT, StockIndex(WHITE_BRUSH)});  // stock: not a slot
    writer.Write(CreateFont{2, LogFontW{}, {}});
    writer.IncludeBounds(RectL{10, 20, 30, 40});
    writer.IncludeBounds(RectL{5, 25, 12, 50});
    writer.IncludeBounds(RectL{7, 7, 6, 6});  // empty: ignored
    const auto& bytes = writer.Finish(TEmfDevice{4960, 7016, 600, 600});

    Header h = ReadMetafile(bytes).header;
    EXPECT_EQ(h.bytes, bytes.size());
    EXPECT_EQ(h.records, 6u);  // header, four records, EOF
    EXPECT_EQ(h.handles, 5u);
    // Bounds are the union of the two non-empty rectangles: left 5, top 20, right 30, bottom 50.
    EXPECT_EQ(h.bounds, (RectL{5, 20, 30, 50}));
    EXPECT_EQ(h.device, (SizeL{4960, 7016}));
    // 4960 pixels at 600 dpi are 4960 x 25400 / 600 = 209973 micrometres, which rounds to 210 mm;
    // the frame, in hundredths of a millimetre, is 20997.
    EXPECT_EQ(h.millimeters, (SizeL{210, 297}));
    EXPECT_EQ(h.micrometers, (SizeL{209973, 297011}));
    EXPECT_EQ(h.frame, (RectL{0, 0, 20997, 29701}));
    EXPECT_EQ(h.version, kVersion);
}

// With nothing written, the metafile holds only the 108-byte header and the 20-byte EMR_EOF. Its
// bounds are the empty rectangle {0, 0, -1, -1}.
TEST(EmfRoundTrip, EmptyMetafileHasEmptyBoundsAndOneHandle) {
    TEmfWriter writer;
    const auto& bytes = writer.Finish(TEmfDevice{794, 1123, 96, 96});
    Metafile file = ReadMetafile(bytes);
    EXPECT_EQ(file.header.bounds, (RectL{0, 0, -1, -1}));
    EXPECT_EQ(file.header.handles, 1u);
    EXPECT_EQ(file.header.records, 2u);
    EXPECT_EQ(file.records.size(), 2u);
    EXPECT_EQ(bytes.size(), 108u + 20u);
}

// Encodes a single record into a fresh buffer, so its offsets start at 0.
std::vector<std::uint8_t> Encoded(const Record& r) {
    std::vector<std::uint8_t> out;
    EncodeRecord(out, r);
    return out;
}

// Reads in host byte order, the same order SetU32 and the writer use.
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t offset) {
    std::uint32_t v;
    std::memcpy(&v, b.data() + offset, 4);
    return v;
}

// The layouts pinned by their published field offsets, independent of our own decoder.
TEST(EmfRoundTrip, LayoutsMatchThePublishedOffsets) {
    // The fixed part of EMR_EXTTEXTOUTW is 76 bytes, so the text starts at 76. Three UTF-16
    // characters take 6 bytes, padded to 8, which puts the advances at 84; three 4-byte advances
    // end the record at 96.
    TextOut t;
    t.reference = PointL{11, 22};
    t.text = u"abc";
    t.dx = {5, 6, 7};
    auto b = Encoded(t);
    EXPECT_EQ(U32(b, 0), 84u);
    EXPECT_EQ(U32(b, 4), b.size());
    EXPECT_EQ(U32(b, 36), 11u);  // ptlReference.x
    EXPECT_EQ(U32(b, 44), 3u);   // nChars
    EXPECT_EQ(U32(b, 48), 76u);  // offString
    EXPECT_EQ(U32(b, 72), 84u);  // offDx: 76 + 6 bytes of text padded to 8
    EXPECT_EQ(b[76], 'a');
    // 'c' is the third UTF-16 unit, at 76 + 4; the test checks its low byte.
    EXPECT_EQ(b[80], 'c');
    EXPECT_EQ(U32(b, 84), 5u);
    EXPECT_EQ(b.size(), 96u);

    // With ETO_SMALL_CHARS each character takes one byte, so "xy" takes 2 bytes padded to 4, and
    // the record ends at 36 + 4 = 40.
    SmallTextOut s{PointL{1, 2}, ETO_NO_RECT | ETO_SMALL_CHARS, GM_COMPATIBLE, 0, 0, RectL{}, u"xy"};
    b = Encoded(s);
    EXPECT_EQ(U32(b, 16), 2u);  // cChars after x and y
    EXPECT_EQ(U32(b, 24), GM_COMPATIBLE);
    EXPECT_EQ(b[36], 'x');  // the text right after eyScale
    EXPECT_EQ(b.size(), 40u);

    b = Encoded(CreatePen{3, LogPen{PS_DOT, PointL{2, 0}, 0xABCDEF}});
    EXPECT_EQ(b.size(), 28u);
    EXPECT_EQ(U32(b, 8), 3u);
    EXPECT_EQ(U32(b, 16), 2u);
    EXPECT_EQ(U32(b, 24), 0xABCDEFu);

    // The record is 104 bytes: type, size and handle take 12, and the 92-byte font follows. The
    // font's charset sits at byte 23 and its face name at byte 28.
    CreateFont f{1, Font(u"Arial", -13), {}};
    b = Encoded(f);
    EXPECT_EQ(b.size(), 104u);
    EXPECT_EQ(static_cast<std::int32_t>(U32(b, 12)), -13);
    EXPECT_EQ(b[12 + 23], EASTEUROPE_CHARSET);
    EXPECT_EQ(b[12 + 28], 'A');

    // A 1-bit DIB has a 40-byte header plus two 4-byte palette entries, which is 48 bytes, so the
    // bits start at 80 + 48 = 128. Each 3-pixel row pads to 4 bytes.
    StretchDIBits d;
    d.cxSrc = 3;
    d.cySrc = 2;
    d.source = SmallDib(1);
    b = Encoded(d);
    EXPECT_EQ(U32(b, 48), 80u);       // offBmiSrc right after the fixed part
    EXPECT_EQ(U32(b, 52), 40u + 8u);  // header and two palette entries
    EXPECT_EQ(U32(b, 56), 128u);      // offBitsSrc
    EXPECT_EQ(U32(b, 60), 8u);        // two rows of four bytes
    EXPECT_EQ(U32(b, 68), SRCCOPY);
    EXPECT_EQ(U32(b, 80 + 14) & 0xFFFF, 1u);  // biBitCount stays 1

    b = Encoded(Region{EMR_EXTSELECTCLIPRGN, RectL{}, 0, RGN_COPY, std::nullopt});
    EXPECT_EQ(b.size(), 16u);
    EXPECT_EQ(U32(b, 8), 0u);

    // A PATCOPY blt has no source bitmap, so the record stays at its 100-byte fixed size.
    Blt fill;
    fill.rop = PATCOPY;
    b = Encoded(fill);
    EXPECT_EQ(b.size(), 100u);
    EXPECT_EQ(U32(b, 40), PATCOPY);
}

// The two palette entries start at offset 16. The record's last field, at 24, repeats the total
// size of 28 bytes.
TEST(EmfRoundTrip, EofCarriesItsPaletteAndRepeatsItsSize) {
    auto b = Encoded(Eof{{0x010203, 0x040506}});
    ASSERT_EQ(b.size(), 28u);
    EXPECT_EQ(U32(b, 12), 16u);
    EXPECT_EQ(U32(b, 24), 28u);
    EXPECT_EQ(DecodeRecord(b, 0), Record(Eof{{0x010203, 0x040506}}));
}

TEST(EmfRoundTrip, WriterRefusesWhatTheLayoutCannotHold) {
    struct Case {
        const char* name;
        Record record;
    };
    const Case cases[] = {
        {"16-bit point out of range", Poly{EMR_POLYLINE16, RectL{}, {{40000, 0}}}},
        {"counts disagree", PolyPoly{EMR_POLYPOLYLINE, RectL{}, {3}, {{0, 0}}}},
        {"types disagree", PolyDraw{EMR_POLYDRAW, RectL{}, {{0, 0}}, {}}},
        {"advances disagree", TextOut{EMR_EXTTEXTOUTW, RectL{}, 1, 0, 0, PointL{}, 0, RectL{}, u"ab", {1}}},
        {"wide character in an A record",
         TextOut{EMR_EXTTEXTOUTA, RectL{}, 1, 0, 0, PointL{}, 0, RectL{}, u"\u010D", {}}},
        {"record number of another kind", Value{EMR_RECTANGLE, 0}},
        {"known record as unknown", Unknown{EMR_RECTANGLE, {}}},
    };
    // The buffer starts with four bytes so the test can tell that a refused record appends nothing
    // to it.
    for (const Case& c : cases) {
        std::vector<std::uint8_t> out{1, 2, 3, 4};
        EXPECT_THROW(EncodeRecord(out, c.record), EmfError) << c.name;
        EXPECT_EQ(out.size(), 4u) << c.name << ": nothing half-written";
    }
}

}  // namespace
}  // namespace sg
