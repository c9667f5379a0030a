/*
 * Wraps one face of a font file opened through FreeType. Construction opens the face and selects a
 * Unicode cmap, or else the Windows symbol one, and the destructor releases the face. The object
 * reads the family name, style and design metrics from the sfnt tables, maps characters to glyphs,
 * and measures glyphs hinted at a pixels-per-em scale. The last scale set is kept in size_, so
 * FreeType is resized only when the scale changes. Each hinted measurement loads into the face's
 * single glyph slot and reads it straight afterwards.
 */
#include "platform/fonts/TSfntFace.h"

#include "base/Format.h"
#include "base/text/Ansi.h"
#include "platform/fonts/FontError.h"

#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include FT_SFNT_NAMES_H
#include FT_ADVANCES_H

namespace sg {

namespace {

// NO_BITMAP ignores embedded bitmap strikes, so measurements come from outlines. NO_AUTOHINT keeps
// FreeType's autohinter out, so the font's own instructions drive the hinting.
constexpr FT_Int32 kHintedLoad = FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP | FT_LOAD_NO_AUTOHINT;
constexpr FT_UShort kNameFontFamily = 1;
constexpr FT_UShort kPlatformMac = 1;
constexpr FT_UShort kPlatformWindows = 3;
constexpr FT_UShort kLanguageUsEnglish = 0x409;

// A name as the system's text: Windows-1250, or empty when it holds characters that the code page
// cannot (such a face cannot be named by the system).
std::string SystemName(std::u16string_view name) {
    // A '\0' in the converted text marks a character outside the code page, so the whole name is
    // dropped instead of being kept in mangled form.
    std::string text = Utf16ToAnsi(name, '\0');
    return text.find('\0') == std::string::npos ? text : std::string();
}

// A Windows name record: UTF-16 big-endian.
std::string DecodeUtf16Be(const FT_Byte* bytes, FT_UInt length) {
    std::u16string name;
    // The high byte comes first. The test i + 1 < length drops a trailing odd byte.
    for (FT_UInt i = 0; i + 1 < length; i += 2) name += static_cast<char16_t>(bytes[i] << 8 | bytes[i + 1]);
    return SystemName(name);
}

// A Macintosh Roman name record: family names are ASCII in practice; other bytes are taken as
// Latin-1.
std::string DecodeMacRoman(const FT_Byte* bytes, FT_UInt length) {
    std::u16string name;
    // Each byte becomes the code point of the same value.
    for (FT_UInt i = 0; i < length; ++i) name += static_cast<char16_t>(bytes[i]);
    return SystemName(name);
}

int ToInt(long v) { return static_cast<int>(v); }

}  // namespace

TSfntFace::TSfntFace(FT_Library library, const std::string& path, int index) : path_(path) {
    const FT_Error error = FT_New_Face(library, path.c_str(), index, &face_);
    if (error != 0) {
        face_ = nullptr;
        throw FontError(Format("Font file \"%s\" cannot be read (FreeType error %d)", path, error), {}, path);
    }
    // Unicode wins over symbol. A face with neither cmap leaves both flags false, and GlyphIndex
    // then answers 0 for every character.
    if (FT_Select_Charmap(face_, FT_ENCODING_UNICODE) == 0)
        unicodeCmap_ = true;
    else if (FT_Select_Charmap(face_, FT_ENCODING_MS_SYMBOL) == 0)
        symbolCmap_ = true;
}

TSfntFace::~TSfntFace() {
    if (face_ != nullptr) FT_Done_Face(face_);
}

bool TSfntFace::HasTrueTypeOutlines() const {
    if (!FT_IS_SFNT(face_)) return false;
    // With no buffer, FreeType answers the length only when the length asked for is 0.
    FT_ULong glyf = 0, loca = 0;
    // Both glyf and loca must exist. A CFF-flavoured OpenType face has neither, so it answers
    // false.
    return FT_Load_Sfnt_Table(face_, TTAG_glyf, 0, nullptr, &glyf) == 0 &&
           FT_Load_Sfnt_Table(face_, TTAG_loca, 0, nullptr, &loca) == 0;
}

std::optional<std::vector<std::uint8_t>> TSfntFace::Table(std::uint32_t tag) const {
    FT_ULong length = 0;
    // The first call only asks for the length and the second fills the buffer. A table of length 0
    // gives an empty vector, not nullopt.
    if (FT_Load_Sfnt_Table(face_, tag, 0, nullptr, &length) != 0) return std::nullopt;
    std::vector<std::uint8_t> bytes(length);
    if (length > 0 && FT_Load_Sfnt_Table(face_, tag, 0, bytes.data(), &length) != 0) return std::nullopt;
    return bytes;
}

std::string TSfntFace::FamilyName() const {
    // Best first: Windows US English, any Windows language, Macintosh Roman.
    std::string byRank[3];
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face_);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face_, i, &name) != 0 || name.name_id != kNameFontFamily) continue;
        if (name.platform_id == kPlatformWindows) {
            // The first record at each rank wins. A record that decodes to empty, because it holds
            // characters the code page cannot, leaves its rank open for a later record of the same
            // rank.
            const int rank = name.language_id == kLanguageUsEnglish ? 0 : 1;
            if (byRank[rank].empty()) byRank[rank] = DecodeUtf16Be(name.string, name.string_len);
        } else if (name.platform_id == kPlatformMac && name.encoding_id == 0 && byRank[2].empty()) {
            byRank[2] = DecodeMacRoman(name.string, name.string_len);
        }
    }
    // The Macintosh name is used only when no Windows family name decodes.
    for (const auto& name : byRank)
        if (!name.empty()) return name;
    // FreeType's own UTF-8 family name is the last resort, and it follows the same
    // empty-when-unmappable rule.
    if (face_->family_name == nullptr) return {};
    const std::string name = Utf8ToAnsi(face_->family_name, '\0');
    return name.find('\0') == std::string::npos ? name : std::string();
}

TFaceStyle TSfntFace::Style() const {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face_, FT_SFNT_HEAD));
    const int macStyle = head != nullptr ? head->Mac_Style : 0;
    TFaceStyle style;
    int weight = os2 != nullptr ? os2->usWeightClass : 0;
    // For example, usWeightClass 7 becomes 700.
    if (weight >= 1 && weight <= 9) weight *= 100;  // the early 1-9 scale
    // A weight of 0 or above 1000 falls back to head macStyle bit 0: 700 when it is set, 400
    // otherwise.
    if (weight < 1 || weight > 1000) weight = (macStyle & 1) != 0 ? kBoldWeight : kNormalWeight;
    style.weight = weight;
    style.italic = (os2 != nullptr && (os2->fsSelection & 1) != 0) || (macStyle & 2) != 0;
    return style;
}

// The tables as FreeType has read and checked them. A face without OS/2 takes its Windows and
// typographic values from hhea, as GDI does; without xAvgCharWidth the average of the non-zero
// advances stands in.
TFontMetrics TSfntFace::Metrics() const {
    TFontMetrics m;
    const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face_, FT_SFNT_HEAD));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face_, FT_SFNT_HHEA));
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face_, FT_SFNT_POST));
    // An OS/2 version of 0xFFFF is taken as no OS/2 table, so the hhea fallback below applies.
    if (os2 != nullptr && os2->version == 0xFFFF) os2 = nullptr;
    if (head == nullptr || hhea == nullptr)
        throw FontError(Format("Font file \"%s\" has no head or hhea table", path_), {}, path_);

    m.unitsPerEm = head->Units_Per_EM;
    m.xMin = head->xMin;
    m.yMin = head->yMin;
    m.xMax = head->xMax;
    m.yMax = head->yMax;
    m.lowestRecPpem = head->Lowest_Rec_PPEM;
    m.hheaAscender = hhea->Ascender;
    m.hheaDescender = hhea->Descender;
    m.hheaLineGap = hhea->Line_Gap;
    m.maxAdvanceWidth = hhea->advance_Width_Max;
    m.numGlyphs = ToInt(face_->num_glyphs);
    m.symbolEncoded = symbolCmap_;
    // The weight goes through Style's normalisation instead of being the raw usWeightClass.
    m.weightClass = Style().weight;
    if (os2 != nullptr) {
        m.winAscent = os2->usWinAscent;
        m.winDescent = os2->usWinDescent;
        m.typoAscender = os2->sTypoAscender;
        m.typoDescender = os2->sTypoDescender;
        m.typoLineGap = os2->sTypoLineGap;
        m.avgCharWidth = os2->xAvgCharWidth;
        m.strikeoutSize = os2->yStrikeoutSize;
        m.strikeoutPosition = os2->yStrikeoutPosition;
        m.fsSelection = os2->fsSelection;
        m.fsType = os2->fsType;
        m.firstChar = os2->usFirstCharIndex;
        m.lastChar = os2->usLastCharIndex;
        if (os2->version >= 1) {
            m.codePageRange1 = static_cast<std::uint32_t>(os2->ulCodePageRange1);
            m.codePageRange2 = static_cast<std::uint32_t>(os2->ulCodePageRange2);
        }
        if (os2->version >= 2) {
            m.xHeight = os2->sxHeight;
            m.capHeight = os2->sCapHeight;
        }
    } else {
        // winDescent is positive, so hhea's negative descender is negated: for example, -434
        // becomes 434. fsSelection bit 0 (italic) is copied from macStyle bit 1.
        m.winAscent = hhea->Ascender;
        m.winDescent = -hhea->Descender;
        m.typoAscender = hhea->Ascender;
        m.typoDescender = hhea->Descender;
        m.typoLineGap = hhea->Line_Gap;
        m.fsSelection = (head->Mac_Style & 2) != 0 ? 1 : 0;
    }
    if (post != nullptr) {
        // post holds italicAngle in 16.16 fixed point. For example, -786432 becomes -12.0 degrees.
        m.italicAngle = static_cast<double>(post->italicAngle) / 65536.0;
        m.underlinePosition = post->underlinePosition;
        m.underlineThickness = post->underlineThickness;
        m.fixedPitch = post->isFixedPitch != 0;
    }
    // Zero advances are skipped, and the mean is rounded to nearest. For example, advances 1000,
    // 1200 and 0 give (2200 + 1) / 2 = 1100. If FT_Get_Advances fails, the width stays as it was.
    if (m.avgCharWidth <= 0 && face_->num_glyphs > 0) {
        std::vector<FT_Fixed> advances(static_cast<size_t>(face_->num_glyphs));
        if (FT_Get_Advances(face_, 0, static_cast<FT_UInt>(face_->num_glyphs), FT_LOAD_NO_SCALE, advances.data()) ==
            0) {
            long long sum = 0, n = 0;
            for (FT_Fixed a : advances) {
                if (a <= 0) continue;
                sum += a;
                ++n;
            }
            if (n > 0) m.avgCharWidth = static_cast<int>((sum + n / 2) / n);
        }
    }
    return m;
}

std::uint16_t TSfntFace::GlyphIndex(char32_t ch) const {
    FT_UInt glyph = 0;
    if (unicodeCmap_) {
        glyph = FT_Get_Char_Index(face_, ch);
    } else if (symbolCmap_) {
        glyph = FT_Get_Char_Index(face_, ch);
        // For a character below 0x100 that is not found directly, the lookup retries at the symbol
        // area 0xF000 + ch. For example, 0x41 is retried as 0xF041.
        if (glyph == 0 && ch < 0x100) glyph = FT_Get_Char_Index(face_, 0xF000 + ch);
    }
    // A glyph index beyond 16 bits is answered as 0 (.notdef).
    return glyph <= 0xFFFF ? static_cast<std::uint16_t>(glyph) : 0;
}

int TSfntFace::DesignAdvance(char32_t ch) const {
    const std::uint16_t glyph = GlyphIndex(ch);
    FT_Fixed advance = 0;
    // The advance is in unscaled font units. Both .notdef and a failed read give -1.
    if (glyph == 0 || FT_Get_Advance(face_, glyph, FT_LOAD_NO_SCALE, &advance) != 0) return -1;
    return static_cast<int>(advance);
}

void TSfntFace::LoadHinted(const TFontScale& scale, std::uint16_t glyph) {
    // An out-of-range index becomes a FontError before FreeType sees it.
    if (glyph >= face_->num_glyphs)
        throw FontError(Format("Glyph %d is outside the font \"%s\"", int{glyph}, path_), {}, path_);
    if (!(scale == size_)) {
        const FT_Error error =
            FT_Set_Pixel_Sizes(face_, static_cast<FT_UInt>(scale.ppemX), static_cast<FT_UInt>(scale.ppemY));
        if (error != 0)
            throw FontError(
                Format("Font \"%s\" cannot be set to %d x %d pixels per em", path_, scale.ppemX, scale.ppemY), {},
                path_);
        // size_ is updated only after FT_Set_Pixel_Sizes succeeds, so after a failure the next
        // call tries the resize again.
        size_ = scale;
    }
    // A glyph whose instructions fail still has an outline: measure it unhinted then.
    if (FT_Load_Glyph(face_, glyph, kHintedLoad) != 0 &&
        FT_Load_Glyph(face_, glyph, kHintedLoad | FT_LOAD_NO_HINTING) != 0)
        throw FontError(Format("Glyph %d of \"%s\" cannot be loaded", int{glyph}, path_), {}, path_);
}

int TSfntFace::HintedAdvance(const TFontScale& scale, std::uint16_t glyph) {
    LoadHinted(scale, glyph);
    // The advance is in 26.6 fixed point, so adding 32 and shifting rounds to the nearest pixel.
    // For example, 600 (9.375 px) gives 9, and 608 (9.5 px) gives 10.
    return static_cast<int>((face_->glyph->advance.x + 32) >> 6);
}

// A: the ink's left edge, floored to the pixel grid; B: the pixels the ink covers; C: the rest of
// the advance. A glyph without ink has A = B = 0.
TAbcWidth TSfntFace::HintedAbc(const TFontScale& scale, std::uint16_t glyph) {
    LoadHinted(scale, glyph);
    const FT_Glyph_Metrics& gm = face_->glyph->metrics;
    const int advance = static_cast<int>((face_->glyph->advance.x + 32) >> 6);
    TAbcWidth abc;
    // A width of 0 means no ink, so a and b stay 0 and c carries the whole advance.
    if (gm.width > 0) {
        const long left = gm.horiBearingX >> 6;                     // floor
        // For example, bearing 70 and width 500 give left 1 and right 633 >> 6 = 9, so a = 1 and b
        // = 8.
        const long right = (gm.horiBearingX + gm.width + 63) >> 6;  // ceiling
        abc.a = static_cast<int>(left);
        abc.b = static_cast<int>(right - left);
    }
    // c absorbs the rounding so that a + b + c equals the rounded advance. c is negative when the
    // ink reaches past the advance.
    abc.c = advance - abc.a - abc.b;
    return abc;
}

}  // namespace sg
