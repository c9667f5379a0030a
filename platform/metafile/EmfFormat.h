#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

// The byte layouts of the enhanced metafile format (EMF), as the published format documents
// them: record numbers, the constants that records carry, and the fixed parts of the records as
// small structs whose sizes are pinned below. All fields are little-endian; records are read and
// written with memcpy, never by casting a buffer.

namespace sg::emf {

static_assert(std::endian::native == std::endian::little,
              "EMF records are copied as they lie in memory: a little-endian host is assumed");

// Record types (the iType field of every record).
enum RecordType : std::uint32_t {
    EMR_HEADER = 1,
    EMR_POLYBEZIER = 2,
    EMR_POLYGON = 3,
    EMR_POLYLINE = 4,
    EMR_POLYBEZIERTO = 5,
    EMR_POLYLINETO = 6,
    EMR_POLYPOLYLINE = 7,
    EMR_POLYPOLYGON = 8,
    EMR_SETWINDOWEXTEX = 9,
    EMR_SETWINDOWORGEX = 10,
    EMR_SETVIEWPORTEXTEX = 11,
    EMR_SETVIEWPORTORGEX = 12,
    EMR_SETBRUSHORGEX = 13,
    EMR_EOF = 14,
    EMR_SETPIXELV = 15,
    EMR_SETMAPPERFLAGS = 16,
    EMR_SETMAPMODE = 17,
    EMR_SETBKMODE = 18,
    EMR_SETPOLYFILLMODE = 19,
    EMR_SETROP2 = 20,
    EMR_SETSTRETCHBLTMODE = 21,
    EMR_SETTEXTALIGN = 22,
    EMR_SETCOLORADJUSTMENT = 23,
    EMR_SETTEXTCOLOR = 24,
    EMR_SETBKCOLOR = 25,
    EMR_OFFSETCLIPRGN = 26,
    EMR_MOVETOEX = 27,
    EMR_SETMETARGN = 28,
    EMR_EXCLUDECLIPRECT = 29,
    EMR_INTERSECTCLIPRECT = 30,
    EMR_SCALEVIEWPORTEXTEX = 31,
    EMR_SCALEWINDOWEXTEX = 32,
    EMR_SAVEDC = 33,
    EMR_RESTOREDC = 34,
    EMR_SETWORLDTRANSFORM = 35,
    EMR_MODIFYWORLDTRANSFORM = 36,
    EMR_SELECTOBJECT = 37,
    EMR_CREATEPEN = 38,
    EMR_CREATEBRUSHINDIRECT = 39,
    EMR_DELETEOBJECT = 40,
    EMR_ANGLEARC = 41,
    EMR_ELLIPSE = 42,
    EMR_RECTANGLE = 43,
    EMR_ROUNDRECT = 44,
    EMR_ARC = 45,
    EMR_CHORD = 46,
    EMR_PIE = 47,
    EMR_SELECTPALETTE = 48,
    EMR_CREATEPALETTE = 49,
    EMR_SETPALETTEENTRIES = 50,
    EMR_RESIZEPALETTE = 51,
    EMR_REALIZEPALETTE = 52,
    EMR_EXTFLOODFILL = 53,
    EMR_LINETO = 54,
    EMR_ARCTO = 55,
    EMR_POLYDRAW = 56,
    EMR_SETARCDIRECTION = 57,
    EMR_SETMITERLIMIT = 58,
    EMR_BEGINPATH = 59,
    EMR_ENDPATH = 60,
    EMR_CLOSEFIGURE = 61,
    EMR_FILLPATH = 62,
    EMR_STROKEANDFILLPATH = 63,
    EMR_STROKEPATH = 64,
    EMR_FLATTENPATH = 65,
    EMR_WIDENPATH = 66,
    EMR_SELECTCLIPPATH = 67,
    EMR_ABORTPATH = 68,
    EMR_GDICOMMENT = 70,
    EMR_FILLRGN = 71,
    EMR_FRAMERGN = 72,
    EMR_INVERTRGN = 73,
    EMR_PAINTRGN = 74,
    EMR_EXTSELECTCLIPRGN = 75,
    EMR_BITBLT = 76,
    EMR_STRETCHBLT = 77,
    EMR_MASKBLT = 78,
    EMR_PLGBLT = 79,
    EMR_SETDIBITSTODEVICE = 80,
    EMR_STRETCHDIBITS = 81,
    EMR_EXTCREATEFONTINDIRECTW = 82,
    EMR_EXTTEXTOUTA = 83,
    EMR_EXTTEXTOUTW = 84,
    EMR_POLYBEZIER16 = 85,
    EMR_POLYGON16 = 86,
    EMR_POLYLINE16 = 87,
    EMR_POLYBEZIERTO16 = 88,
    EMR_POLYLINETO16 = 89,
    EMR_POLYPOLYLINE16 = 90,
    EMR_POLYPOLYGON16 = 91,
    EMR_POLYDRAW16 = 92,
    EMR_CREATEMONOBRUSH = 93,
    EMR_CREATEDIBPATTERNBRUSHPT = 94,
    EMR_EXTCREATEPEN = 95,
    EMR_POLYTEXTOUTA = 96,
    EMR_POLYTEXTOUTW = 97,
    EMR_SETICMMODE = 98,
    EMR_CREATECOLORSPACE = 99,
    EMR_SETCOLORSPACE = 100,
    EMR_DELETECOLORSPACE = 101,
    EMR_GLSRECORD = 102,
    EMR_GLSBOUNDEDRECORD = 103,
    EMR_PIXELFORMAT = 104,
    EMR_DRAWESCAPE = 105,
    EMR_EXTESCAPE = 106,
    EMR_SMALLTEXTOUT = 108,
    EMR_FORCEUFIMAPPING = 109,
    EMR_NAMEDESCAPE = 110,
    EMR_COLORCORRECTPALETTE = 111,
    EMR_SETICMPROFILEA = 112,
    EMR_SETICMPROFILEW = 113,
    EMR_ALPHABLEND = 114,
    EMR_SETLAYOUT = 115,
    EMR_TRANSPARENTBLT = 116,
    EMR_GRADIENTFILL = 118,
    EMR_SETLINKEDUFIS = 119,
    EMR_SETTEXTJUSTIFICATION = 120,
    EMR_COLORMATCHTOTARGETW = 121,
    EMR_CREATECOLORSPACEW = 122,
};

// The header's signature (" EMF") and the format version it carries.
inline constexpr std::uint32_t kSignature = 0x464D4520;
inline constexpr std::uint32_t kVersion = 0x00010000;

// Stock objects: an object index with the high bit set names one of them.
inline constexpr std::uint32_t kStockObjectFlag = 0x80000000;
enum StockObject : std::uint32_t {
    WHITE_BRUSH = 0,
    LTGRAY_BRUSH = 1,
    GRAY_BRUSH = 2,
    DKGRAY_BRUSH = 3,
    BLACK_BRUSH = 4,
    NULL_BRUSH = 5,
    WHITE_PEN = 6,
    BLACK_PEN = 7,
    NULL_PEN = 8,
    OEM_FIXED_FONT = 10,
    ANSI_FIXED_FONT = 11,
    ANSI_VAR_FONT = 12,
    SYSTEM_FONT = 13,
    DEVICE_DEFAULT_FONT = 14,
    DEFAULT_PALETTE = 15,
    SYSTEM_FIXED_FONT = 16,
    DEFAULT_GUI_FONT = 17,
    DC_BRUSH = 18,
    DC_PEN = 19,
};
constexpr std::uint32_t StockIndex(StockObject object) { return kStockObjectFlag | object; }

// Pen styles (the low four bits), end caps, joins and the geometric flag.
enum PenStyle : std::uint32_t {
    PS_SOLID = 0,
    PS_DASH = 1,
    PS_DOT = 2,
    PS_DASHDOT = 3,
    PS_DASHDOTDOT = 4,
    PS_NULL = 5,
    PS_INSIDEFRAME = 6,
    PS_USERSTYLE = 7,
    PS_ALTERNATE = 8,
    PS_STYLE_MASK = 0x0000000F,
    PS_ENDCAP_FLAT = 0x00000200,
    PS_JOIN_MITER = 0x00002000,
    PS_GEOMETRIC = 0x00010000,
};

// Brush styles and hatch patterns.
enum BrushStyle : std::uint32_t {
    BS_SOLID = 0,
    BS_NULL = 1,
    BS_HATCHED = 2,
    BS_PATTERN = 3,
    BS_DIBPATTERN = 5,
    BS_DIBPATTERNPT = 6,
};
enum HatchStyle : std::uint32_t {
    HS_HORIZONTAL = 0,
    HS_VERTICAL = 1,
    HS_FDIAGONAL = 2,
    HS_BDIAGONAL = 3,
    HS_CROSS = 4,
    HS_DIAGCROSS = 5,
};

enum MapMode : std::uint32_t {
    MM_TEXT = 1,
    MM_LOMETRIC = 2,
    MM_HIMETRIC = 3,
    MM_LOENGLISH = 4,
    MM_HIENGLISH = 5,
    MM_TWIPS = 6,
    MM_ISOTROPIC = 7,
    MM_ANISOTROPIC = 8,
};

enum BackgroundMode : std::uint32_t { TRANSPARENT = 1, OPAQUE = 2 };
enum PolyFillMode : std::uint32_t { ALTERNATE = 1, WINDING = 2 };
enum ArcDirection : std::uint32_t { AD_COUNTERCLOCKWISE = 1, AD_CLOCKWISE = 2 };
enum GraphicsMode : std::uint32_t { GM_COMPATIBLE = 1, GM_ADVANCED = 2 };
enum StretchMode : std::uint32_t {
    STRETCH_ANDSCANS = 1,
    STRETCH_ORSCANS = 2,
    STRETCH_DELETESCANS = 3,
    STRETCH_HALFTONE = 4
};
enum Rop2 : std::uint32_t { R2_COPYPEN = 13 };
enum ModifyWorldTransformMode : std::uint32_t {
    MWT_IDENTITY = 1,
    MWT_LEFTMULTIPLY = 2,
    MWT_RIGHTMULTIPLY = 3,
    MWT_SET = 4,
};
enum RegionMode : std::uint32_t { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };

// Text alignment flags (EMR_SETTEXTALIGN).
enum TextAlign : std::uint32_t {
    TA_NOUPDATECP = 0,
    TA_UPDATECP = 1,
    TA_LEFT = 0,
    TA_RIGHT = 2,
    TA_CENTER = 6,
    TA_TOP = 0,
    TA_BOTTOM = 8,
    TA_BASELINE = 24,
};

// Text output options (fOptions of EMRTEXT, fuOptions of EMR_SMALLTEXTOUT).
enum TextOutOptions : std::uint32_t {
    ETO_OPAQUE = 0x0002,
    ETO_CLIPPED = 0x0004,
    ETO_GLYPH_INDEX = 0x0010,
    ETO_RTLREADING = 0x0080,
    ETO_NO_RECT = 0x0100,
    ETO_SMALL_CHARS = 0x0200,
    ETO_IGNORELANGUAGE = 0x1000,
    ETO_PDY = 0x2000,
};

// Point types of EMR_POLYDRAW.
enum PointType : std::uint8_t { PT_CLOSEFIGURE = 1, PT_LINETO = 2, PT_BEZIERTO = 4, PT_MOVETO = 6 };

// Raster operations the records carry.
enum RasterOperation : std::uint32_t {
    BLACKNESS = 0x00000042,
    SRCCOPY = 0x00CC0020,
    PATCOPY = 0x00F00021,
    PATINVERT = 0x005A0049,
    WHITENESS = 0x00FF0062,
};

// How a DIB's colour table is to be read.
enum DibColors : std::uint32_t { DIB_RGB_COLORS = 0, DIB_PAL_COLORS = 1 };
// DIB compression.
enum DibCompression : std::uint32_t {
    BI_RGB = 0,
    BI_RLE8 = 1,
    BI_RLE4 = 2,
    BI_BITFIELDS = 3,
    BI_JPEG = 4,
    BI_PNG = 5,
};

// Font weights and the precision and quality values a font record carries (the charsets are
// those of base/Font.h and platform/fonts/TFontMetrics.h).
enum FontWeight : std::int32_t { FW_NORMAL = 400, FW_BOLD = 700 };
enum FontPrecision : std::uint8_t {
    OUT_DEFAULT_PRECIS = 0,
    OUT_TT_ONLY_PRECIS = 7,
    CLIP_DEFAULT_PRECIS = 0,
    DEFAULT_QUALITY = 0,
    PROOF_QUALITY = 2,
    DEFAULT_PITCH = 0,
    FIXED_PITCH = 1,
    VARIABLE_PITCH = 2,
};

// The region data type of RGNDATAHEADER.
inline constexpr std::uint32_t RDH_RECTANGLES = 1;

// ---- Wire structures ----

struct PointL {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const PointL&) const = default;
};
static_assert(sizeof(PointL) == 8);

struct PointS {
    std::int16_t x = 0;
    std::int16_t y = 0;
};
static_assert(sizeof(PointS) == 4);

struct SizeL {
    std::int32_t cx = 0;
    std::int32_t cy = 0;
    bool operator==(const SizeL&) const = default;
};
static_assert(sizeof(SizeL) == 8);

// Inclusive or exclusive by context: bounds and frames are inclusive, drawing boxes exclusive of
// their right and bottom edges.
struct RectL {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    bool operator==(const RectL&) const = default;
};
static_assert(sizeof(RectL) == 16);

// An affine transform in GDI's row-vector form: x' = x·eM11 + y·eM21 + eDx, y' = x·eM12 + y·eM22 + eDy.
struct XForm {
    float eM11 = 1;
    float eM12 = 0;
    float eM21 = 0;
    float eM22 = 1;
    float eDx = 0;
    float eDy = 0;
    bool operator==(const XForm&) const = default;
};
static_assert(sizeof(XForm) == 24);

struct RecordHeader {
    std::uint32_t type = 0;
    std::uint32_t size = 0;
};
static_assert(sizeof(RecordHeader) == 8);

// EMR_HEADER with both header extensions (pixel format, then micrometres).
struct HeaderRecord {
    std::uint32_t type = EMR_HEADER;
    std::uint32_t size = 0;
    RectL bounds;  // inclusive device pixels of everything drawn
    RectL frame;   // inclusive, in 0.01 mm
    std::uint32_t signature = kSignature;
    std::uint32_t version = kVersion;
    std::uint32_t bytes = 0;  // the whole metafile
    std::uint32_t records = 0;
    std::uint16_t handles = 1;  // object table size, slot 0 included
    std::uint16_t reserved = 0;
    std::uint32_t descriptionChars = 0;
    std::uint32_t descriptionOffset = 0;
    std::uint32_t paletteEntries = 0;
    SizeL device;       // reference device in pixels
    SizeL millimeters;  // reference device in millimetres
    std::uint32_t pixelFormatSize = 0;
    std::uint32_t pixelFormatOffset = 0;
    std::uint32_t openGL = 0;
    SizeL micrometers;  // reference device in micrometres
};
static_assert(sizeof(HeaderRecord) == 108);
inline constexpr std::uint32_t kHeaderBaseSize = 88;
inline constexpr std::uint32_t kHeaderExtension1Size = 100;

struct EofRecord {
    std::uint32_t type = EMR_EOF;
    std::uint32_t size = 0;
    std::uint32_t paletteEntries = 0;
    std::uint32_t paletteOffset = 0;
    // The last four bytes of the record repeat its size (after any palette entries).
};
static_assert(sizeof(EofRecord) == 16);

struct LogPen {
    std::uint32_t style = PS_SOLID;
    PointL width;  // only x is used
    std::uint32_t color = 0;
    bool operator==(const LogPen&) const = default;
};
static_assert(sizeof(LogPen) == 16);

struct LogBrush {
    std::uint32_t style = BS_SOLID;
    std::uint32_t color = 0;
    std::uint32_t hatch = 0;
    bool operator==(const LogBrush&) const = default;
};
static_assert(sizeof(LogBrush) == 12);

inline constexpr int kFaceNameChars = 32;  // including the terminating zero

struct LogFontW {
    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 0;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    char16_t faceName[kFaceNameChars] = {};
    // Byte for byte (there are no gaps between the fields): text compares the font it selects
    // once for every character it draws.
    bool operator==(const LogFontW& other) const { return std::memcmp(this, &other, sizeof(LogFontW)) == 0; }
};
static_assert(sizeof(LogFontW) == 92);
static_assert(std::has_unique_object_representations_v<LogFontW>);

// The font record's elw field in the form we write: a LOGFONTW followed by the names and PANOSE
// data of a LogFontPanose object, which readers take as a plain LOGFONTW.
struct LogFontPanose {
    LogFontW logFont;
    char16_t fullName[64] = {};
    char16_t style[32] = {};
    std::uint32_t version = 0;
    std::uint32_t styleSize = 0;
    std::uint32_t match = 0;
    std::uint32_t reserved = 0;
    std::uint32_t vendorId = 0;
    std::uint32_t culture = 0;
    std::uint8_t panose[10] = {};
    std::uint16_t padding = 0;
};
static_assert(sizeof(LogFontPanose) == 320);

// EMRTEXT, the text part of EMR_EXTTEXTOUTA/W; offsets count from the record's start.
struct EmrText {
    PointL reference;
    std::uint32_t chars = 0;
    std::uint32_t stringOffset = 0;
    std::uint32_t options = 0;
    RectL rect;
    std::uint32_t dxOffset = 0;
};
static_assert(sizeof(EmrText) == 40);

struct ExtTextOutRecord {
    std::uint32_t type = EMR_EXTTEXTOUTW;
    std::uint32_t size = 0;
    RectL bounds;
    std::uint32_t graphicsMode = GM_COMPATIBLE;
    float exScale = 0;
    float eyScale = 0;
    EmrText text;
};
static_assert(sizeof(ExtTextOutRecord) == 76);

// EMR_SMALLTEXTOUT before its optional bounds and its text.
struct SmallTextOutRecord {
    std::uint32_t type = EMR_SMALLTEXTOUT;
    std::uint32_t size = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t chars = 0;
    std::uint32_t options = 0;
    std::uint32_t graphicsMode = GM_COMPATIBLE;
    float exScale = 0;
    float eyScale = 0;
};
static_assert(sizeof(SmallTextOutRecord) == 36);

// EMR_BITBLT; EMR_STRETCHBLT, EMR_ALPHABLEND and EMR_TRANSPARENTBLT add cxSrc and cySrc (their
// raster operation field holds the blend function or the transparent colour).
struct BitBltRecord {
    std::uint32_t type = EMR_BITBLT;
    std::uint32_t size = 0;
    RectL bounds;
    std::int32_t xDest = 0;
    std::int32_t yDest = 0;
    std::int32_t cxDest = 0;
    std::int32_t cyDest = 0;
    std::uint32_t rop = 0;
    std::int32_t xSrc = 0;
    std::int32_t ySrc = 0;
    XForm xformSrc;
    std::uint32_t bkColorSrc = 0;
    std::uint32_t usageSrc = DIB_RGB_COLORS;
    std::uint32_t bmiOffset = 0;
    std::uint32_t bmiSize = 0;
    std::uint32_t bitsOffset = 0;
    std::uint32_t bitsSize = 0;
};
static_assert(sizeof(BitBltRecord) == 100);

struct StretchBltRecord {
    BitBltRecord blt;
    std::int32_t cxSrc = 0;
    std::int32_t cySrc = 0;
};
static_assert(sizeof(StretchBltRecord) == 108);

struct MaskBltRecord {
    BitBltRecord blt;
    std::int32_t xMask = 0;
    std::int32_t yMask = 0;
    std::uint32_t usageMask = DIB_RGB_COLORS;
    std::uint32_t maskBmiOffset = 0;
    std::uint32_t maskBmiSize = 0;
    std::uint32_t maskBitsOffset = 0;
    std::uint32_t maskBitsSize = 0;
};
static_assert(sizeof(MaskBltRecord) == 128);

struct StretchDIBitsRecord {
    std::uint32_t type = EMR_STRETCHDIBITS;
    std::uint32_t size = 0;
    RectL bounds;
    std::int32_t xDest = 0;
    std::int32_t yDest = 0;
    std::int32_t xSrc = 0;
    std::int32_t ySrc = 0;
    std::int32_t cxSrc = 0;
    std::int32_t cySrc = 0;
    std::uint32_t bmiOffset = 0;
    std::uint32_t bmiSize = 0;
    std::uint32_t bitsOffset = 0;
    std::uint32_t bitsSize = 0;
    std::uint32_t usageSrc = DIB_RGB_COLORS;
    std::uint32_t rop = SRCCOPY;
    std::int32_t cxDest = 0;
    std::int32_t cyDest = 0;
};
static_assert(sizeof(StretchDIBitsRecord) == 80);

struct SetDIBitsToDeviceRecord {
    std::uint32_t type = EMR_SETDIBITSTODEVICE;
    std::uint32_t size = 0;
    RectL bounds;
    std::int32_t xDest = 0;
    std::int32_t yDest = 0;
    std::int32_t xSrc = 0;
    std::int32_t ySrc = 0;
    std::int32_t cxSrc = 0;
    std::int32_t cySrc = 0;
    std::uint32_t bmiOffset = 0;
    std::uint32_t bmiSize = 0;
    std::uint32_t bitsOffset = 0;
    std::uint32_t bitsSize = 0;
    std::uint32_t usageSrc = DIB_RGB_COLORS;
    std::uint32_t startScan = 0;
    std::uint32_t scans = 0;
};
static_assert(sizeof(SetDIBitsToDeviceRecord) == 76);

// EMR_EXTCREATEPEN before the pen's style entries (LogPenEx with its fixed fields).
struct ExtCreatePenRecord {
    std::uint32_t type = EMR_EXTCREATEPEN;
    std::uint32_t size = 0;
    std::uint32_t index = 0;
    std::uint32_t bmiOffset = 0;
    std::uint32_t bmiSize = 0;
    std::uint32_t bitsOffset = 0;
    std::uint32_t bitsSize = 0;
    std::uint32_t penStyle = 0;
    std::uint32_t width = 0;
    std::uint32_t brushStyle = 0;
    std::uint32_t color = 0;
    std::uint32_t brushHatch = 0;
    std::uint32_t styleEntries = 0;
};
static_assert(sizeof(ExtCreatePenRecord) == 52);

struct BitmapInfoHeader {
    std::uint32_t size = sizeof(BitmapInfoHeader);
    std::int32_t width = 0;
    std::int32_t height = 0;  // > 0 bottom-up, < 0 top-down
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = BI_RGB;
    std::uint32_t sizeImage = 0;
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    std::uint32_t clrUsed = 0;
    std::uint32_t clrImportant = 0;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

struct RegionDataHeader {
    std::uint32_t size = sizeof(RegionDataHeader);
    std::uint32_t type = RDH_RECTANGLES;
    std::uint32_t count = 0;
    std::uint32_t regionSize = 0;
    RectL bounds;
};
static_assert(sizeof(RegionDataHeader) == 32);

}  // namespace sg::emf
