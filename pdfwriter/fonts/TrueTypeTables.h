#pragma once

// Layouts of the TrueType structures that the font readers and subset writers touch, as the
// OpenType format defines them: big-endian, packed, every size pinned below. Only read
// them through TTrueTypeFont, which checks offsets and lengths first.

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace sg::truetype {

// A big-endian field of a font file; alignment 1 so that the structs below match the file.
template <typename T>
struct BigEndian {
    static_assert(std::is_integral_v<T>);
    std::uint8_t bytes[sizeof(T)];

    T Value() const {
        std::make_unsigned_t<T> v = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) v = static_cast<std::make_unsigned_t<T>>((v << 8) | bytes[i]);
        return static_cast<T>(v);
    }
    void Set(T value) {
        auto v = static_cast<std::make_unsigned_t<T>>(value);
        for (std::size_t i = sizeof(T); i-- > 0;) {
            bytes[i] = static_cast<std::uint8_t>(v & 0xFF);
            v = static_cast<std::make_unsigned_t<T>>(v >> 8);
        }
    }
};
using U16 = BigEndian<std::uint16_t>;
using I16 = BigEndian<std::int16_t>;
using U32 = BigEndian<std::uint32_t>;
using I32 = BigEndian<std::int32_t>;
using I64 = BigEndian<std::int64_t>;

// A four-letter table tag as one number: 'glyf' = 0x676C7966.
constexpr std::uint32_t Tag(const char (&text)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[3]));
}
inline std::string TagText(std::uint32_t tag) {
    return {static_cast<char>(tag >> 24), static_cast<char>(tag >> 16), static_cast<char>(tag >> 8),
            static_cast<char>(tag)};
}

// The font file's offset table and its table records.
struct OffsetTable {
    U32 sfntVersion;  // 0x00010000 or 'true' for TrueType outlines
    U16 numTables;
    U16 searchRange;
    U16 entrySelector;
    U16 rangeShift;
};
static_assert(sizeof(OffsetTable) == 12);

struct TableRecord {
    U32 tag;
    U32 checksum;
    U32 offset;
    U32 length;
};
static_assert(sizeof(TableRecord) == 16);

// A font collection's header ('ttcf'); the face offsets follow it.
struct CollectionHeader {
    U32 tag;
    U16 majorVersion;
    U16 minorVersion;
    U32 numFonts;
};
static_assert(sizeof(CollectionHeader) == 12);

struct HeadTable {
    U32 version;
    U32 fontRevision;
    U32 checkSumAdjustment;
    U32 magicNumber;  // 0x5F0F3CF5
    U16 flags;
    U16 unitsPerEm;
    I64 created;
    I64 modified;
    I16 xMin;
    I16 yMin;
    I16 xMax;
    I16 yMax;
    U16 macStyle;
    U16 lowestRecPPEM;
    I16 fontDirectionHint;
    I16 indexToLocFormat;  // 0 short offsets, 1 long
    I16 glyphDataFormat;
};
static_assert(sizeof(HeadTable) == 54);
constexpr std::uint32_t kHeadMagic = 0x5F0F3CF5;
constexpr std::size_t kCheckSumAdjustmentOffset = 8;

struct HheaTable {
    U32 version;
    I16 ascender;
    I16 descender;
    I16 lineGap;
    U16 advanceWidthMax;
    I16 minLeftSideBearing;
    I16 minRightSideBearing;
    I16 xMaxExtent;
    I16 caretSlopeRise;
    I16 caretSlopeRun;
    I16 caretOffset;
    I16 reserved[4];
    I16 metricDataFormat;
    U16 numberOfHMetrics;
};
static_assert(sizeof(HheaTable) == 36);

// 'maxp' version 1.0, the one TrueType outlines have.
struct MaxpTable {
    U32 version;
    U16 numGlyphs;
    U16 maxPoints;
    U16 maxContours;
    U16 maxCompositePoints;
    U16 maxCompositeContours;
    U16 maxZones;
    U16 maxTwilightPoints;
    U16 maxStorage;
    U16 maxFunctionDefs;
    U16 maxInstructionDefs;
    U16 maxStackElements;
    U16 maxSizeOfInstructions;
    U16 maxComponentElements;
    U16 maxComponentDepth;
};
static_assert(sizeof(MaxpTable) == 32);

// The fixed start of 'post'; version 2.0 adds glyph names after it.
struct PostHeader {
    U32 version;
    I32 italicAngle;  // 16.16 fixed point, degrees counterclockwise
    I16 underlinePosition;
    I16 underlineThickness;
    U32 isFixedPitch;
    U32 minMemType42;
    U32 maxMemType42;
    U32 minMemType1;
    U32 maxMemType1;
};
static_assert(sizeof(PostHeader) == 32);

// 'OS/2' up to version 2 and later; version 0 tables end after usWinDescent (78 bytes), version
// 1 after the code page ranges (86 bytes). Shorter tables read with the missing fields 0.
struct Os2Table {
    U16 version;
    I16 xAvgCharWidth;
    U16 usWeightClass;
    U16 usWidthClass;
    U16 fsType;
    I16 ySubscriptXSize;
    I16 ySubscriptYSize;
    I16 ySubscriptXOffset;
    I16 ySubscriptYOffset;
    I16 ySuperscriptXSize;
    I16 ySuperscriptYSize;
    I16 ySuperscriptXOffset;
    I16 ySuperscriptYOffset;
    I16 yStrikeoutSize;
    I16 yStrikeoutPosition;
    I16 sFamilyClass;
    std::uint8_t panose[10];
    U32 ulUnicodeRange[4];
    std::uint8_t achVendID[4];
    U16 fsSelection;
    U16 usFirstCharIndex;
    U16 usLastCharIndex;
    I16 sTypoAscender;
    I16 sTypoDescender;
    I16 sTypoLineGap;
    U16 usWinAscent;
    U16 usWinDescent;
    U32 ulCodePageRange1;
    U32 ulCodePageRange2;
    I16 sxHeight;
    I16 sCapHeight;
    U16 usDefaultChar;
    U16 usBreakChar;
    U16 usMaxContext;
};
static_assert(sizeof(Os2Table) == 96);
constexpr std::size_t kOs2Version0Size = 78;

struct LongHorMetric {
    U16 advanceWidth;
    I16 lsb;
};
static_assert(sizeof(LongHorMetric) == 4);

struct CmapHeader {
    U16 version;
    U16 numTables;
};
static_assert(sizeof(CmapHeader) == 4);

struct EncodingRecord {
    U16 platformID;
    U16 encodingID;
    U32 offset;  // from the start of 'cmap'
};
static_assert(sizeof(EncodingRecord) == 8);

// Format 4 subtable start; endCode[segCount], reservedPad, startCode, idDelta, idRangeOffset
// and glyphIdArray follow.
struct CmapFormat4Header {
    U16 format;
    U16 length;
    U16 language;
    U16 segCountX2;
    U16 searchRange;
    U16 entrySelector;
    U16 rangeShift;
};
static_assert(sizeof(CmapFormat4Header) == 14);

struct GlyphHeader {
    I16 numberOfContours;  // negative: a composite glyph
    I16 xMin;
    I16 yMin;
    I16 xMax;
    I16 yMax;
};
static_assert(sizeof(GlyphHeader) == 10);

// Flags of a composite glyph's component.
enum ComponentFlag : std::uint16_t {
    kArg1And2AreWords = 0x0001,
    kWeHaveAScale = 0x0008,
    kMoreComponents = 0x0020,
    kWeHaveAnXAndYScale = 0x0040,
    kWeHaveATwoByTwo = 0x0080,
};

struct NameHeader {
    U16 format;
    U16 count;
    U16 stringOffset;
};
static_assert(sizeof(NameHeader) == 6);

struct NameRecord {
    U16 platformID;
    U16 encodingID;
    U16 languageID;
    U16 nameID;
    U16 length;
    U16 offset;  // from stringOffset
};
static_assert(sizeof(NameRecord) == 12);

// Appends big-endian values and whole structs to a table being built.
class TableBuilder {
public:
    void U8(std::uint8_t v) { bytes_.push_back(v); }
    void U16(std::uint16_t v) {
        bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
        bytes_.push_back(static_cast<std::uint8_t>(v));
    }
    void I16(std::int16_t v) { U16(static_cast<std::uint16_t>(v)); }
    void U32(std::uint32_t v) {
        U16(static_cast<std::uint16_t>(v >> 16));
        U16(static_cast<std::uint16_t>(v));
    }
    template <typename Struct>
    void Raw(const Struct& s) {
        static_assert(std::is_trivially_copyable_v<Struct> && alignof(Struct) == 1);
        const auto* p = reinterpret_cast<const std::uint8_t*>(&s);
        bytes_.insert(bytes_.end(), p, p + sizeof(Struct));
    }
    void Bytes(const std::uint8_t* data, std::size_t size) { bytes_.insert(bytes_.end(), data, data + size); }

    std::size_t Size() const { return bytes_.size(); }
    std::vector<std::uint8_t>& Data() { return bytes_; }
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace sg::truetype
