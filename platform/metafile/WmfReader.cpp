/*
 * Converts a WMF file into EMF bytes. Split checks the optional placeable header and the WMF
 * header and cuts the data into bounds-checked record views up to META_EOF. WmfToEmf works out the
 * picture's size from the placeable box or from the first window origin and extent records.
 * TConverter then maps the file's window anisotropically onto a viewport measured in 0.01 mm and
 * replays each record as EMF. TDcState tracks the device context state and decides whether a
 * record takes effect, and TEmfWriter collects the output. WMF object table slots become EMF
 * object indices slot + 1.
 */
#include "platform/metafile/WmfReader.h"

#include "base/Format.h"
#include "base/text/Ansi.h"
#include "platform/metafile/EmfError.h"
#include "platform/metafile/EmfRecords.h"
#include "platform/metafile/TDcState.h"
#include "platform/metafile/TDib.h"
#include "platform/metafile/TEmfWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <set>
#include <string>

namespace sg {

using namespace emf;

namespace {

// The value the first four bytes hold when the file starts with a placeable header of
// kPlaceableBytes.
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::size_t kPlaceableBytes = 22;
// The WMF header is 9 words, which Split checks against the header's own size field.
constexpr std::size_t kHeaderBytes = 18;
// Each record starts with its size in words (32 bits) and its function (16 bits).
constexpr std::size_t kRecordHeaderBytes = 6;
// The largest picture taken: 10 m a side, in 0.01 mm.
constexpr double kMaxFrame = 1'000'000;
// Slots of the object table; EMF index = slot + 1 must stay below the header's nHandles limit.
constexpr std::uint32_t kMaxSlots = 0xFFFD;
// Saved states a file may stack up; real pictures nest a few.
constexpr std::size_t kMaxSavedStates = 1024;
// Units an inch of a file without the placeable header: screen pixels.
constexpr double kPlainUnitsPerInch = 96;

// The record functions read here (the low byte is the function, the high byte the usual count of
// parameter words).
enum WmfFunction : std::uint16_t {
    META_EOF = 0x0000,
    META_SAVEDC = 0x001E,
    META_SETBKMODE = 0x0102,
    META_SETMAPMODE = 0x0103,
    META_SETROP2 = 0x0104,
    META_SETPOLYFILLMODE = 0x0106,
    META_SETSTRETCHBLTMODE = 0x0107,
    META_RESTOREDC = 0x0127,
    META_SELECTOBJECT = 0x012D,
    META_SETTEXTALIGN = 0x012E,
    META_DIBCREATEPATTERNBRUSH = 0x0142,
    META_DELETEOBJECT = 0x01F0,
    META_CREATEPATTERNBRUSH = 0x01F9,
    META_SETBKCOLOR = 0x0201,
    META_SETTEXTCOLOR = 0x0209,
    META_SETWINDOWORG = 0x020B,
    META_SETWINDOWEXT = 0x020C,
    META_SETVIEWPORTORG = 0x020D,
    META_SETVIEWPORTEXT = 0x020E,
    META_OFFSETWINDOWORG = 0x020F,
    META_LINETO = 0x0213,
    META_MOVETO = 0x0214,
    META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEFONTINDIRECT = 0x02FB,
    META_CREATEBRUSHINDIRECT = 0x02FC,
    META_POLYGON = 0x0324,
    META_POLYLINE = 0x0325,
    META_SCALEWINDOWEXT = 0x0410,
    META_EXCLUDECLIPRECT = 0x0415,
    META_INTERSECTCLIPRECT = 0x0416,
    META_ELLIPSE = 0x0418,
    META_RECTANGLE = 0x041B,
    META_SETPIXEL = 0x041F,
    META_TEXTOUT = 0x0521,
    META_POLYPOLYGON = 0x0538,
    META_ROUNDRECT = 0x061C,
    META_PATBLT = 0x061D,
    META_ESCAPE = 0x0626,
    META_CREATEREGION = 0x06FF,
    META_ARC = 0x0817,
    META_PIE = 0x081A,
    META_CHORD = 0x0830,
    META_DIBBITBLT = 0x0940,
    META_EXTTEXTOUT = 0x0A32,
    META_DIBSTRETCHBLT = 0x0B41,
    META_SETDIBTODEV = 0x0D33,
    META_STRETCHDIB = 0x0F43,
    META_CREATEPALETTE = 0x00F7,
};

// Little-endian reads with no bounds check of their own: callers check the length first.
std::uint16_t U16(std::span<const std::uint8_t> d, std::size_t at) {
    return static_cast<std::uint16_t>(d[at] | d[at + 1] << 8);
}
std::uint32_t U32(std::span<const std::uint8_t> d, std::size_t at) {
    return U16(d, at) | static_cast<std::uint32_t>(U16(d, at + 2)) << 16;
}

[[noreturn]] void Damaged(std::size_t offset, const std::string& detail) {
    throw EmfError("poškozený soubor WMF: " + detail, offset);
}

// One record: its function, where it lies, and its parameters (the words after size and
// function). Every read is checked against the parameters' length.
class TWmfRecord {
public:
    TWmfRecord(std::uint16_t function, std::size_t offset, std::span<const std::uint8_t> params)
        : function_(function), offset_(offset), params_(params) {}

    std::uint16_t Function() const { return function_; }
    // A trailing odd byte is not counted as a word.
    std::size_t Words() const { return params_.size() / 2; }

    [[noreturn]] void Fail(const std::string& detail) const {
        Damaged(offset_, Format("záznam 0x%04X na pozici %llu: %s", static_cast<unsigned>(function_),
                                static_cast<unsigned long long>(offset_), detail));
    }
    void Need(std::size_t words) const {
        if (Words() < words) Fail("záznam je příliš krátký");
    }
    // Word numbers count from the first parameter, after the record's size and function.
    std::uint16_t U(std::size_t word) const {
        Need(word + 1);
        return U16(params_, word * 2);
    }
    std::int16_t S(std::size_t word) const { return static_cast<std::int16_t>(U(word)); }
    std::uint32_t U32At(std::size_t word) const {
        Need(word + 2);
        return U32(params_, word * 2);
    }
    // count bytes from the word on.
    std::span<const std::uint8_t> Bytes(std::size_t word, std::size_t count) const {
        // The word is checked first, so the subtraction that gives the bytes left cannot wrap.
        // count is in bytes and may be odd, as text lengths are.
        if (word > Words() || count > params_.size() - word * 2) Fail("záznam je příliš krátký");
        return params_.subspan(word * 2, count);
    }
    std::span<const std::uint8_t> Rest(std::size_t word) const {
        // Need(word) allows a word equal to Words(), which gives an empty rest.
        Need(word);
        return params_.subspan(word * 2);
    }

private:
    std::uint16_t function_;
    std::size_t offset_;
    std::span<const std::uint8_t> params_;
};

// The placeable box and units per inch, the capped object table size, and the records.
struct TWmfFile {
    bool placeable = false;
    std::int16_t boxLeft = 0, boxTop = 0, boxRight = 0, boxBottom = 0;
    std::uint16_t inch = 0;
    std::uint32_t objects = 0;
    std::vector<TWmfRecord> records;  // up to EOF, EOF left out
};

TWmfFile Split(std::span<const std::uint8_t> data) {
    TWmfFile file;
    std::size_t at = 0;
    if (data.size() >= 4 && U32(data, 0) == kPlaceableKey) {
        if (data.size() < kPlaceableBytes) Damaged(0, "soubor končí uprostřed hlavičky");
        file.placeable = true;
        // Box corners are signed, and the units per inch follow them at offset 14.
        file.boxLeft = static_cast<std::int16_t>(U16(data, 6));
        file.boxTop = static_cast<std::int16_t>(U16(data, 8));
        file.boxRight = static_cast<std::int16_t>(U16(data, 10));
        file.boxBottom = static_cast<std::int16_t>(U16(data, 12));
        file.inch = U16(data, 14);
        at = kPlaceableBytes;
    }
    if (data.size() - at < kHeaderBytes) Damaged(at, "soubor končí uprostřed hlavičky");
    // The type must be 1 or 2, and the header size field must say 9 words.
    const std::uint16_t type = U16(data, at), headerWords = U16(data, at + 2);
    if ((type != 1 && type != 2) || headerWords != kHeaderBytes / 2) Damaged(at, "soubor nemá hlavičku WMF");
    // The file size in words, as the header declares it.
    const std::uint64_t declaredWords = U32(data, at + 6);
    // The object table size is capped, so slot + 1 always stays a valid EMF index.
    file.objects = std::min<std::uint32_t>(U16(data, at + 10), kMaxSlots);
    const std::size_t start = at;
    at += kHeaderBytes;
    bool ended = false;
    while (at < data.size()) {
        if (data.size() - at < kRecordHeaderBytes)
            Damaged(at, Format("soubor končí uprostřed záznamu na pozici %llu", static_cast<unsigned long long>(at)));
        // The size is doubled in 64 bits, so a size near 2^32 words cannot wrap.
        const std::uint64_t bytes = std::uint64_t{U32(data, at)} * 2;
        const std::uint16_t function = U16(data, at + 4);
        // A size below the 6-byte record header would not even cover itself, and a size of 0 would
        // never advance at.
        if (bytes < kRecordHeaderBytes)
            Damaged(at, Format("záznam 0x%04X na pozici %llu má neplatnou velikost", static_cast<unsigned>(function),
                               static_cast<unsigned long long>(at)));
        if (bytes > data.size() - at)
            Damaged(at, Format("záznam 0x%04X na pozici %llu přesahuje konec souboru", static_cast<unsigned>(function),
                               static_cast<unsigned long long>(at)));
        // Anything after META_EOF is ignored.
        if (function == META_EOF) {
            ended = true;
            break;
        }
        file.records.emplace_back(function, at,
                                  data.subspan(at + kRecordHeaderBytes, static_cast<std::size_t>(bytes) - 6));
        at += static_cast<std::size_t>(bytes);
    }
    // Without the closing record the file may simply have been written so; it is cut short only
    // when its header promised more.
    if (!ended && declaredWords * 2 > data.size() - start) Damaged(at, "soubor je zkrácený");
    return file;
}

// A packed DIB (header, colour table, pixels) split for an EMF bitmap record; nullopt for one the
// EMF reader would not take (palette-index colours, the old core header, RLE) or that is cut
// short: such a bitmap is left out of the picture.
std::optional<DibBytes> SplitDib(std::span<const std::uint8_t> dib, std::uint32_t usage, int rowsPresent = -1) {
    // Only RGB colour usage with at least a 40-byte info header is taken.
    if (usage != DIB_RGB_COLORS || dib.size() < 40) return std::nullopt;
    const std::uint32_t headerSize = U32(dib, 0);
    // A header below 40 bytes (the 12-byte core header) or longer than the data is refused.
    if (headerSize < 40 || headerSize > dib.size()) return std::nullopt;
    const std::uint16_t bitCount = U16(dib, 14);
    const std::uint32_t compression = U32(dib, 16), used = U32(dib, 32);
    std::uint64_t infoSize = headerSize;
    // Compression 3 (bit fields) with a 40-byte header is followed by three 4-byte colour masks.
    if (compression == 3 && headerSize == 40) infoSize += 12;
    // Colour table: biClrUsed entries of 4 bytes, or else the full table for 8 bits or fewer. An
    // 8-bit DIB with biClrUsed 0 adds 256 × 4 = 1024 bytes.
    if (used != 0)
        infoSize += std::uint64_t{used} * 4;
    else if (bitCount <= 8)
        infoSize += (std::uint64_t{1} << bitCount) * 4;
    if (infoSize > dib.size()) return std::nullopt;
    const auto info = dib.first(static_cast<std::size_t>(infoSize));
    const auto bits = dib.subspan(static_cast<std::size_t>(infoSize));
    try {
        // A bitmap that fails validation is dropped from the picture instead of failing the whole
        // file.
        TDib::Validate(info, bits, rowsPresent);
    } catch (const std::exception&) { return std::nullopt; }
    return DibBytes{{info.begin(), info.end()}, {bits.begin(), bits.end()}};
}

// The height a DIB's header gives, 0 when it cannot be told.
std::int32_t DibHeight(const DibBytes& dib) {
    std::int32_t height = 0;
    // biHeight lies at offset 8 of the info, which SplitDib guarantees to be at least 40 bytes
    // long. A negative value marks a top-down bitmap.
    std::memcpy(&height, dib.info.data() + 8, 4);
    return height;
}

// The mean colour of a pattern brush's bitmap, which is drawn as a solid brush; mid grey when
// the bitmap cannot be read.
std::uint32_t PatternColour(std::span<const std::uint8_t> dib, std::uint32_t usage) {
    const std::optional<DibBytes> split = SplitDib(dib, usage);
    if (!split) return 0x808080;
    try {
        const TDib pattern = TDib::Parse(split->info, split->bits);
        // At most the first 64 × 64 pixels are averaged.
        const int w = std::min(pattern.Width(), 64), h = std::min(pattern.Height(), 64);
        std::uint64_t r = 0, g = 0, b = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const TColorRef c = pattern.PixelColor(x, y);
                r += c & 0xFF;
                g += (c >> 8) & 0xFF;
                b += (c >> 16) & 0xFF;
            }
        }
        // A bitmap with no width or no height has no pixels to average.
        const std::uint64_t n = static_cast<std::uint64_t>(w) * h;
        if (n == 0) return 0x808080;
        // Packs the means back as red in the low byte, green next and blue above.
        return static_cast<std::uint32_t>(r / n | (g / n) << 8 | (b / n) << 16);
    } catch (const std::exception&) { return 0x808080; }
}

// Replays WMF records as EMF records into one TEmfWriter, keeping the WMF object table so that
// object numbers in later records resolve as GDI would resolve them.
class TConverter {
public:
    TConverter(const TWmfFile& file, std::int32_t width, std::int32_t height)
        : width_(width),
          height_(height),
          slots_(file.objects, TSlot::Empty),
          dc_(2540, 2540, std::size_t{file.objects} + 1) {}

    // Must run before Convert. The file's window maps anisotropically onto a viewport of width_ ×
    // height_ units of 0.01 mm.
    void Start(PointL windowOrg, SizeL windowExt) {
        Emit(Value{EMR_SETMAPMODE, MM_ANISOTROPIC});
        Emit(Pair{EMR_SETWINDOWORGEX, windowOrg.x, windowOrg.y});
        Emit(Pair{EMR_SETWINDOWEXTEX, windowExt.cx, windowExt.cy});
        Emit(Pair{EMR_SETVIEWPORTORGEX, 0, 0});
        Emit(Pair{EMR_SETVIEWPORTEXTEX, width_, height_});
    }

    void Convert(const TWmfRecord& r);

    std::vector<std::uint8_t> Finish() {
        writer_.IncludeBounds(All());
        // A device of width_ × height_ pixels at 2540 per inch gives a frame of exactly width_ ×
        // height_ in 0.01 mm.
        return writer_.Finish(TEmfDevice{width_, height_, 2540, 2540});
    }

private:
    enum class TSlot : std::uint8_t { Empty, Object, Other };

    // Inclusive bounds of the whole picture, used as the bounds of every drawing record.
    RectL All() const { return RectL{0, 0, width_ - 1, height_ - 1}; }

    // Written when GDI would carry the record out; dropped, as GDI ignores a call that fails,
    // otherwise.
    void Emit(const Record& record) {
        // dc_ tracks the state and also tells whether the record takes effect, so the state and
        // what is written stay in step.
        if (dc_.Apply(record)) writer_.Write(record);
    }

    // An index outside the table makes the file damaged, and a valid index is returned unchanged.
    std::uint32_t Slot(const TWmfRecord& r, std::uint16_t index) const {
        if (index >= slots_.size())
            r.Fail(Format("objekt %u není v tabulce objektů o %u místech", static_cast<unsigned>(index),
                          static_cast<unsigned>(slots_.size())));
        return index;
    }

    // The lowest free slot of the table, as GDI hands them out.
    std::uint32_t NewSlot(const TWmfRecord& r, TSlot kind) {
        std::uint32_t slot;
        if (!freed_.empty()) {
            // std::set keeps its values in order, so begin() is the lowest freed slot.
            slot = *freed_.begin();
            freed_.erase(freed_.begin());
        } else if (used_ < slots_.size()) {
            slot = used_++;
        } else {
            // Fail never returns, so slot is always set below.
            r.Fail("tabulka objektů je plná");
        }
        slots_[slot] = kind;
        return slot;
    }

    void Create(const TWmfRecord& r, Record object) {
        const std::uint32_t slot = NewSlot(r, TSlot::Object);
        std::visit(
            [slot](auto& o) {
                // Only the record kinds that have an index field get one, and EMF object indices
                // start at 1, hence slot + 1.
                if constexpr (requires { o.index; }) o.index = slot + 1;
            },
            object);
        // Unlike Emit, an object that cannot be created makes the file damaged, because later
        // selections by slot would refer to it.
        if (!dc_.Apply(object)) r.Fail("objekt nelze vytvořit");
        writer_.Write(object);
    }

    void Brush(const TWmfRecord& r, std::uint32_t colour) { Create(r, CreateBrush{0, LogBrush{BS_SOLID, colour, 0}}); }

    std::vector<PointL> Points(const TWmfRecord& r, std::size_t word, std::size_t count) const {
        // The whole point list is checked once before any point is read.
        r.Need(word + 2 * count);
        std::vector<PointL> points(count);
        for (std::size_t i = 0; i < count; ++i) points[i] = PointL{r.S(word + 2 * i), r.S(word + 2 * i + 1)};
        return points;
    }

    // WMF stores the rectangle's words in reverse order.
    static RectL Box(const TWmfRecord& r, std::size_t word) {
        // bottom, right, top, left
        return RectL{r.S(word + 3), r.S(word + 2), r.S(word + 1), r.S(word)};
    }

    void Text(PointL at, std::uint32_t options, RectL rect, std::span<const std::uint8_t> bytes,
              std::vector<std::int32_t> dx) {
        // Empty text draws nothing and writes no record.
        if (bytes.empty()) return;
        TextOut t;
        t.type = EMR_EXTTEXTOUTA;
        t.bounds = All();
        t.reference = at;
        t.options = options;
        t.rect = rect;
        // The bytes are the file's ANSI text, so the record is the ANSI EMR_EXTTEXTOUTA.
        t.text.assign(bytes.begin(), bytes.end());
        t.dx = std::move(dx);
        Emit(t);
    }

    void Bitmap(PointL dest, SizeL destSize, PointL src, SizeL srcSize, std::uint32_t rop, std::optional<DibBytes> dib,
                bool fromTop) {
        if (!dib) return;
        if (fromTop) {
            // A blit counts source rows from the top; STRETCHDIBITS from the bottom of a bottom-up
            // bitmap.
            const std::int32_t height = DibHeight(*dib);
            // Example: a height of 100 with source y 10 and source height 20 gives y 70. A
            // negative (top-down) height is left as it is.
            if (height > 0) src.y = height - (src.y + srcSize.cy);
        }
        StretchDIBits s;
        s.bounds = All();
        s.xDest = dest.x;
        s.yDest = dest.y;
        s.cxDest = destSize.cx;
        s.cyDest = destSize.cy;
        s.xSrc = src.x;
        s.ySrc = src.y;
        s.cxSrc = srcSize.cx;
        s.cySrc = srcSize.cy;
        s.rop = rop;
        s.source = std::move(dib);
        Emit(s);
    }

    // A blit without a bitmap: the rectangle filled with the brush, or black or white.
    void Fill(std::uint32_t rop, RectL box) {
        std::uint32_t brush;
        // PATCOPY fills with the selected brush, so nothing is selected for it. Other raster
        // operations without a bitmap are dropped.
        if (rop == PATCOPY)
            brush = 0;
        else if (rop == BLACKNESS)
            brush = StockIndex(BLACK_BRUSH);
        else if (rop == WHITENESS)
            brush = StockIndex(WHITE_BRUSH);
        else
            return;
        // Saving and restoring around the fill keeps its null pen and stock brush from reaching
        // later records.
        Emit(NoParams{EMR_SAVEDC});
        Emit(Value{EMR_SELECTOBJECT, StockIndex(NULL_PEN)});
        if (brush != 0) Emit(Value{EMR_SELECTOBJECT, brush});
        // A rectangle drawn without a pen leaves out its right and bottom edge, as a blit does.
        Emit(emf::Box{EMR_RECTANGLE, RectL{box.left, box.top, box.right + 1, box.bottom + 1}});
        Emit(Value{EMR_RESTOREDC, static_cast<std::uint32_t>(-1)});
    }

    std::int32_t width_, height_;
    // What each WMF object slot holds. Palettes and regions count as Other: they occupy a slot but
    // have no EMF object.
    std::vector<TSlot> slots_;
    std::uint32_t used_ = 0;         // slots from here up have never been used
    std::set<std::uint32_t> freed_;  // slots below used_ that are free again
    TDcState dc_;
    TEmfWriter writer_;
};

void TConverter::Convert(const TWmfRecord& r) {
    switch (r.Function()) {
    case META_SAVEDC:
        // Each saved state is a copy of the whole state, here and again where the picture plays.
        if (dc_.SaveDepth() >= kMaxSavedStates) r.Fail("příliš mnoho uložených stavů (SAVEDC)");
        Emit(NoParams{EMR_SAVEDC});
        break;
    case META_RESTOREDC:
        // The parameter is signed, for example -1 for the last saved state, and is sign-extended
        // to 32 bits before it is stored unsigned.
        Emit(Value{EMR_RESTOREDC, static_cast<std::uint32_t>(static_cast<std::int32_t>(r.S(0)))});
        break;
    case META_SETMAPMODE: {
        const std::uint16_t mode = r.U(0);
        // Other modes are ignored so that the anisotropic mapping onto the picture's frame stays
        // in force.
        if (mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC) break;
        // The mode resets the extents: the window's is the file's to set again, the viewport
        // stays the picture's frame.
        const SizeL window = dc_.Values().windowExt;
        Emit(Value{EMR_SETMAPMODE, mode});
        Emit(Pair{EMR_SETWINDOWEXTEX, window.cx, window.cy});
        Emit(Pair{EMR_SETVIEWPORTEXTEX, width_, height_});
        break;
    }
    case META_SETBKMODE:
        Emit(Value{EMR_SETBKMODE, r.U(0)});
        break;
    case META_SETROP2:
        Emit(Value{EMR_SETROP2, r.U(0)});
        break;
    case META_SETPOLYFILLMODE:
        Emit(Value{EMR_SETPOLYFILLMODE, r.U(0)});
        break;
    case META_SETSTRETCHBLTMODE:
        Emit(Value{EMR_SETSTRETCHBLTMODE, r.U(0)});
        break;
    case META_SETTEXTALIGN:
        Emit(Value{EMR_SETTEXTALIGN, r.U(0)});
        break;
    case META_SETBKCOLOR:
        Emit(Value{EMR_SETBKCOLOR, r.U32At(0)});
        break;
    case META_SETTEXTCOLOR:
        Emit(Value{EMR_SETTEXTCOLOR, r.U32At(0)});
        break;
    case META_SETWINDOWORG:
        // WMF puts y before x in the parameters, so the words are read from last to first.
        Emit(Pair{EMR_SETWINDOWORGEX, r.S(1), r.S(0)});
        break;
    case META_SETWINDOWEXT:
        Emit(Pair{EMR_SETWINDOWEXTEX, r.S(1), r.S(0)});
        break;
    case META_OFFSETWINDOWORG: {
        const PointL org = dc_.Values().windowOrg;
        // The offset is turned into an absolute origin using the origin dc_ tracks.
        Emit(Pair{EMR_SETWINDOWORGEX, org.x + r.S(1), org.y + r.S(0)});
        break;
    }
    case META_SCALEWINDOWEXT:
        // The four words are likewise read in reverse order of their storage.
        Emit(ScaleExtent{EMR_SCALEWINDOWEXTEX, r.S(3), r.S(2), r.S(1), r.S(0)});
        break;
    case META_SETVIEWPORTORG:
    case META_SETVIEWPORTEXT:
        break;  // the viewport is the picture's frame
    case META_MOVETO:
        Emit(Pair{EMR_MOVETOEX, r.S(1), r.S(0)});
        break;
    case META_LINETO:
        Emit(Pair{EMR_LINETO, r.S(1), r.S(0)});
        break;
    case META_POLYLINE:
    case META_POLYGON: {
        const std::uint16_t count = r.U(0);
        // The points are read before the count is tested, so a short record is damaged even when
        // it would draw nothing.
        std::vector<PointL> points = Points(r, 1, count);
        if (count < 2) break;
        Emit(Poly{r.Function() == META_POLYGON ? EMR_POLYGON16 : EMR_POLYLINE16, All(), std::move(points)});
        break;
    }
    case META_POLYPOLYGON: {
        const std::uint16_t polygons = r.U(0);
        // All the per-polygon counts must be present before they are summed.
        r.Need(1 + std::size_t{polygons});
        std::vector<std::uint32_t> counts;
        std::size_t total = 0;
        // The total of the counts decides how many points Points requires.
        for (std::size_t i = 0; i < polygons; ++i) total += r.U(1 + i);
        std::vector<PointL> all = Points(r, 1 + std::size_t{polygons}, total);
        std::vector<PointL> points;
        std::size_t at = 0;
        for (std::size_t i = 0; i < polygons; ++i) {
            const std::uint16_t n = r.U(1 + i);
            // Polygons of fewer than two points draw nothing.
            if (n >= 2) {
                counts.push_back(n);
                points.insert(points.end(), all.begin() + static_cast<std::ptrdiff_t>(at),
                              all.begin() + static_cast<std::ptrdiff_t>(at + n));
            }
            // at also passes over skipped polygons. With counts 3, 1 and 4, the second polygon's
            // point 3 is skipped and the third polygon takes points 4 to 7.
            at += n;
        }
        if (counts.empty()) break;
        Emit(PolyPoly{EMR_POLYPOLYGON16, All(), std::move(counts), std::move(points)});
        break;
    }
    case META_RECTANGLE:
        Emit(emf::Box{EMR_RECTANGLE, Box(r, 0)});
        break;
    case META_ELLIPSE:
        Emit(emf::Box{EMR_ELLIPSE, Box(r, 0)});
        break;
    case META_INTERSECTCLIPRECT:
        Emit(emf::Box{EMR_INTERSECTCLIPRECT, Box(r, 0)});
        break;
    case META_EXCLUDECLIPRECT:
        Emit(emf::Box{EMR_EXCLUDECLIPRECT, Box(r, 0)});
        break;
    case META_ROUNDRECT:
        // The corner's height and width come first, and the box follows from word 2.
        Emit(RoundRect{Box(r, 2), SizeL{r.S(1), r.S(0)}});
        break;
    case META_ARC:
    case META_PIE:
    case META_CHORD: {
        const std::uint32_t type = r.Function() == META_ARC ? EMR_ARC : r.Function() == META_PIE ? EMR_PIE : EMR_CHORD;
        // The box lies in words 4 to 7, the start point in words 3 and 2, and the end point in
        // words 1 and 0, each stored y first.
        Emit(Arc{type, Box(r, 4), PointL{r.S(3), r.S(2)}, PointL{r.S(1), r.S(0)}});
        break;
    }
    case META_SETPIXEL:
        // The colour lies in words 0 and 1, followed by y and x.
        Emit(SetPixel{PointL{r.S(3), r.S(2)}, r.U32At(0)});
        break;
    case META_PATBLT: {
        // The raster operation lies in words 0 and 1, followed by height, width, y and x. These
        // become an inclusive rectangle for Fill.
        const std::int32_t x = r.S(5), y = r.S(4), w = r.S(3), h = r.S(2);
        Fill(r.U32At(0), RectL{x, y, x + w - 1, y + h - 1});
        break;
    }
    case META_TEXTOUT: {
        const std::uint16_t count = r.U(0);
        const auto bytes = r.Bytes(1, count);
        // The string is padded to whole words. With 5 bytes it takes 3 words, so y is word 4 and x
        // is word 5.
        const std::size_t after = 1 + (std::size_t{count} + 1) / 2;
        Text(PointL{r.S(after + 1), r.S(after)}, 0, RectL{}, bytes, {});
        break;
    }
    case META_EXTTEXTOUT: {
        const PointL at{r.S(1), r.S(0)};
        const std::uint16_t count = r.U(2);
        // Any other option bits are dropped.
        std::uint32_t options = r.U(3) & (ETO_OPAQUE | ETO_CLIPPED | ETO_GLYPH_INDEX);
        std::size_t word = 4;
        RectL rect;
        if (options & (ETO_OPAQUE | ETO_CLIPPED)) {
            // This rectangle is stored left, top, right, bottom, not reversed like the others.
            rect = RectL{r.S(4), r.S(5), r.S(6), r.S(7)};
            word = 8;
        }
        // Glyph indices belong to the font of the machine that wrote the file.
        if (options & ETO_GLYPH_INDEX) break;
        const auto bytes = r.Bytes(word, count);
        word += (std::size_t{count} + 1) / 2;
        std::vector<std::int32_t> dx;
        // The character spacing is optional and is used only when the record holds one word per
        // character after the string.
        if (count > 0 && r.Words() >= word + count) {
            dx.resize(count);
            for (std::size_t i = 0; i < count; ++i) dx[i] = r.S(word + i);
        }
        Text(at, options, rect, bytes, std::move(dx));
        break;
    }
    case META_SETDIBTODEV: {
        const std::uint32_t usage = r.U(0), scans = r.U(1), start = r.U(2);
        SetDIBitsToDevice s;
        s.bounds = All();
        s.ySrc = r.S(3);
        s.xSrc = r.S(4);
        s.cySrc = r.S(5);
        s.cxSrc = r.S(6);
        s.yDest = r.S(7);
        s.xDest = r.S(8);
        s.startScan = start;
        s.scans = scans;
        // The DIB starts at word 9, and only the scans rows it contains are checked.
        s.source = SplitDib(r.Rest(9), usage, static_cast<int>(scans));
        if (s.source) Emit(s);
        break;
    }
    case META_DIBBITBLT:
        // A record of exactly 9 words carries no bitmap, so it is filled as a pattern blit is.
        if (r.Words() == 9) {
            Fill(r.U32At(0), RectL{r.S(8), r.S(7), r.S(8) + r.S(6) - 1, r.S(7) + r.S(5) - 1});
        } else {
            // A plain blit copies without stretching, so the source size is the destination size.
            const SizeL size{r.S(5), r.S(4)};
            Bitmap(PointL{r.S(7), r.S(6)}, size, PointL{r.S(3), r.S(2)}, size, r.U32At(0),
                   SplitDib(r.Rest(8), DIB_RGB_COLORS), true);
        }
        break;
    case META_DIBSTRETCHBLT:
        // A record of exactly 11 words carries no bitmap.
        if (r.Words() == 11) {
            Fill(r.U32At(0), RectL{r.S(10), r.S(9), r.S(10) + r.S(8) - 1, r.S(9) + r.S(7) - 1});
        } else {
            Bitmap(PointL{r.S(9), r.S(8)}, SizeL{r.S(7), r.S(6)}, PointL{r.S(5), r.S(4)}, SizeL{r.S(3), r.S(2)},
                   r.U32At(0), SplitDib(r.Rest(10), DIB_RGB_COLORS), true);
        }
        break;
    case META_STRETCHDIB:
        Bitmap(PointL{r.S(10), r.S(9)}, SizeL{r.S(8), r.S(7)}, PointL{r.S(6), r.S(5)}, SizeL{r.S(4), r.S(3)},
               r.U32At(0), SplitDib(r.Rest(11), r.U(2)), false);
        break;
    case META_CREATEPENINDIRECT:
        // Style is word 0 and width is word 1. Word 2 is skipped, and the colour is read from
        // words 3 and 4.
        Create(r, CreatePen{0, LogPen{r.U(0), PointL{r.S(1), 0}, r.U32At(3)}});
        break;
    case META_CREATEBRUSHINDIRECT: {
        const std::uint16_t style = r.U(0), hatch = r.U(3);
        const std::uint32_t colour = r.U32At(1);
        // A hatch number above HS_DIAGCROSS falls through to the mid-grey brush.
        if (style == BS_NULL)
            Create(r, CreateBrush{0, LogBrush{BS_NULL, colour, 0}});
        else if (style == BS_HATCHED && hatch <= HS_DIAGCROSS)
            Create(r, CreateBrush{0, LogBrush{BS_HATCHED, colour, hatch}});
        else if (style == BS_SOLID)
            Brush(r, colour);
        else
            Brush(r, 0x808080);  // a pattern the record does not carry
        break;
    }
    case META_DIBCREATEPATTERNBRUSH:
        // The usage lies in word 1 and the DIB starts at word 2. The pattern is drawn as a solid
        // brush of its mean colour.
        Brush(r, PatternColour(r.Rest(2), r.U(1)));
        break;
    case META_CREATEPATTERNBRUSH:
        Brush(r, 0x808080);
        break;
    case META_CREATEFONTINDIRECT: {
        // Five signed words followed by eight flag bytes fill words 0 to 8.
        r.Need(9);
        LogFontW font;
        font.height = r.S(0);
        font.width = r.S(1);
        font.escapement = r.S(2);
        font.orientation = r.S(3);
        font.weight = r.S(4);
        const auto flags = r.Bytes(5, 8);
        font.italic = flags[0];
        font.underline = flags[1];
        font.strikeOut = flags[2];
        font.charSet = flags[3];
        font.outPrecision = flags[4];
        font.clipPrecision = flags[5];
        font.quality = flags[6];
        font.pitchAndFamily = flags[7];
        // The face name bytes are capped at kFaceNameChars - 1, then cut at the first NUL by
        // strlen.
        const auto face = r.Rest(9).first(std::min<std::size_t>(r.Rest(9).size(), kFaceNameChars - 1));
        std::string name(face.begin(), face.end());
        name.resize(std::strlen(name.c_str()));
        const std::u16string wide = AnsiToUtf16(name);
        std::copy_n(wide.begin(), std::min<std::size_t>(wide.size(), kFaceNameChars - 1), font.faceName);
        Create(r, CreateFont{0, font, {}});
        break;
    }
    case META_CREATEPALETTE:
    case META_CREATEREGION:
        // Palettes and regions take a slot as GDI would, so the numbers of later objects line up,
        // but they write nothing.
        NewSlot(r, TSlot::Other);
        break;
    case META_SELECTOBJECT: {
        const std::uint32_t slot = Slot(r, r.U(0));
        // Selecting an empty slot, or one holding a palette or region, writes nothing.
        if (slots_[slot] == TSlot::Object) Emit(Value{EMR_SELECTOBJECT, slot + 1});
        break;
    }
    case META_DELETEOBJECT: {
        const std::uint32_t slot = Slot(r, r.U(0));
        // Deleting an empty slot changes nothing, so no slot enters freed_ twice.
        if (slots_[slot] == TSlot::Empty) break;
        if (slots_[slot] == TSlot::Object) Emit(Value{EMR_DELETEOBJECT, slot + 1});
        slots_[slot] = TSlot::Empty;
        freed_.insert(slot);
        break;
    }
    default:
        break;  // ESCAPE, palettes, regions and the rest draw nothing on paper
    }
}

}  // namespace

// Makes the same header checks as Split, without throwing and without reading any records.
bool LooksLikeWmf(std::span<const std::uint8_t> data) {
    std::size_t at = 0;
    if (data.size() >= 4 && U32(data, 0) == kPlaceableKey) at = kPlaceableBytes;
    if (data.size() < at + kHeaderBytes) return false;
    const std::uint16_t type = U16(data, at);
    return (type == 1 || type == 2) && U16(data, at + 2) == kHeaderBytes / 2;
}

std::vector<std::uint8_t> WmfToEmf(std::span<const std::uint8_t> wmf) {
    const TWmfFile file = Split(wmf);

    PointL org{0, 0};
    SizeL ext{0, 0};
    double unitsPerInch = kPlainUnitsPerInch;
    if (file.placeable) {
        // Zero units per inch would make the picture's size a division by zero.
        if (file.inch == 0) Damaged(14, "hlavička neudává počet jednotek na palec");
        org = PointL{file.boxLeft, file.boxTop};
        // The extent may be negative for a box given right to left. Its sign is kept for the
        // window mapping and dropped for the size.
        ext = SizeL{file.boxRight - file.boxLeft, file.boxBottom - file.boxTop};
        unitsPerInch = file.inch;
    } else {
        bool haveOrg = false, haveExt = false;
        // Without a placeable header, the first window origin and extent anywhere in the file
        // define the picture. The word check keeps a short record from throwing here.
        for (const TWmfRecord& r : file.records) {
            if (r.Function() == META_SETWINDOWORG && !haveOrg && r.Words() >= 2) {
                org = PointL{r.S(1), r.S(0)};
                haveOrg = true;
            } else if (r.Function() == META_SETWINDOWEXT && !haveExt && r.Words() >= 2) {
                ext = SizeL{r.S(1), r.S(0)};
                haveExt = true;
            }
            if (haveOrg && haveExt) break;
        }
    }
    // Example: an extent of 1440 × 720 at 1440 units per inch gives 2540 × 1270, that is 25.4 mm ×
    // 12.7 mm in 0.01 mm.
    const double w = std::abs(ext.cx) * 2540.0 / unitsPerInch, h = std::abs(ext.cy) * 2540.0 / unitsPerInch;
    if (ext.cx == 0 || ext.cy == 0) Damaged(0, "soubor neudává velikost obrázku");
    // The negated test also rejects NaN, and the size must lie between 0.01 mm and 10 m.
    if (!(w >= 1 && h >= 1 && w <= kMaxFrame && h <= kMaxFrame)) Damaged(0, "obrázek nemá platnou velikost");

    // The frame is rounded to whole 0.01 mm, which is the device pixel of the output.
    TConverter converter(file, static_cast<std::int32_t>(std::nearbyint(w)),
                         static_cast<std::int32_t>(std::nearbyint(h)));
    converter.Start(org, ext);
    // Each record is converted in file order, because state, object slots and saved states build
    // up from record to record.
    for (const TWmfRecord& r : file.records) converter.Convert(r);
    return converter.Finish();
}

}  // namespace sg
