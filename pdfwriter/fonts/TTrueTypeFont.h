#pragma once

#include "pdfwriter/fonts/TCmapFormat4.h"
#include "pdfwriter/fonts/TrueTypeTables.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sg {

// The metrics a PDF font object and the font service need, in font units (UnitsPerEm a em).
struct TTrueTypeMetrics {
    std::uint16_t unitsPerEm = 0;
    // 'head': the bounding box of all glyphs, macStyle.
    std::int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    std::uint16_t macStyle = 0;
    // 'hhea'.
    std::int16_t ascender = 0, descender = 0, lineGap = 0;
    std::uint16_t advanceWidthMax = 0;
    // 'OS/2' (all 0 when the font has none).
    bool hasOs2 = false;
    std::uint16_t os2Version = 0;
    std::int16_t xAvgCharWidth = 0;
    std::uint16_t weightClass = 0;
    std::uint16_t fsSelection = 0;
    std::int16_t typoAscender = 0, typoDescender = 0, typoLineGap = 0;
    std::uint16_t winAscent = 0, winDescent = 0;
    std::uint32_t codePageRange1 = 0, codePageRange2 = 0;
    std::int16_t xHeight = 0, capHeight = 0;  // OS/2 version 2 and later
    std::int16_t strikeoutSize = 0, strikeoutPosition = 0;
    // 'post' (italic angle 0, not fixed pitch when the font has none).
    double italicAngle = 0;  // degrees, counterclockwise; negative for a right-leaning italic
    std::int16_t underlinePosition = 0, underlineThickness = 0;
    bool fixedPitch = false;

    // A value in font units in thousandths of the em, truncated as the PDF widths are.
    int ToThousandths(int value) const;
};

// A TrueType font file (or one face of a collection), read and checked once: the table
// directory, 'head', 'hhea', 'maxp', 'hmtx', 'loca', 'glyf' and the Windows Unicode 'cmap'
// subtable must be there and consistent; 'OS/2', 'post', 'name', 'cvt ', 'fpgm' and 'prep' are
// optional. Every later look-up stays inside the checked bounds. Copies share the bytes.
class TTrueTypeFont {
public:
    // Throws IoError when the file cannot be read, FontFormatError when it is not a usable
    // TrueType font.
    static TTrueTypeFont FromFile(const std::string& path, int faceIndex = 0);
    // `name` names the font in error messages (a file or face name).
    static TTrueTypeFont Parse(std::vector<std::uint8_t> file, std::string name, int faceIndex = 0);

    const std::string& Name() const { return name_; }
    // The whole file as read, for fonts embedded whole.
    std::span<const std::uint8_t> FileBytes() const { return *bytes_; }

    bool HasTable(std::uint32_t tag) const { return Table(tag).has_value(); }
    // The bytes of a table, or nothing when the font has none.
    std::optional<std::span<const std::uint8_t>> Table(std::uint32_t tag) const;

    const truetype::HeadTable& Head() const { return head_; }
    const truetype::HheaTable& Hhea() const { return hhea_; }
    const truetype::MaxpTable& Maxp() const { return maxp_; }
    TTrueTypeMetrics Metrics() const;

    std::uint16_t NumGlyphs() const { return numGlyphs_; }
    std::uint16_t UnitsPerEm() const { return head_.unitsPerEm.Value(); }
    std::uint16_t NumberOfHMetrics() const { return numberOfHMetrics_; }
    bool LongLoca() const { return head_.indexToLocFormat.Value() == 1; }
    bool IsFixedPitch() const { return fixedPitch_; }

    // Horizontal metrics; a glyph at or past numberOfHMetrics takes the last advance width.
    // Glyph indexes past NumGlyphs() give 0.
    std::uint16_t AdvanceWidth(std::uint16_t glyph) const;
    std::int16_t LeftSideBearing(std::uint16_t glyph) const;

    // The outline data of a glyph (empty for a glyph without outline, or past NumGlyphs()).
    std::span<const std::uint8_t> GlyphData(std::uint16_t glyph) const;

    // The Windows Unicode cmap subtable (platform 3, encoding 1, else encoding 0).
    const TCmapFormat4& Cmap() const { return cmap_; }
    std::uint16_t GlyphForCode(std::uint32_t code) const { return cmap_.CodeToGlyph(code); }

    // A string of the 'name' table as UTF-16, preferring the Windows English record; nothing
    // when the font has none for that name ID (1 family, 2 subfamily, 4 full name, 6 PostScript).
    std::optional<std::u16string> NameString(std::uint16_t nameId) const;

private:
    TTrueTypeFont() = default;
    void ReadDirectory(std::size_t offset);
    std::span<const std::uint8_t> Required(std::uint32_t tag, std::size_t minimum) const;

    struct TableEntry {
        std::uint32_t tag;
        std::uint32_t offset;
        std::uint32_t length;
    };

    std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
    std::string name_;
    std::vector<TableEntry> tables_;
    truetype::HeadTable head_{};
    truetype::HheaTable hhea_{};
    truetype::MaxpTable maxp_{};
    std::uint16_t numGlyphs_ = 0;
    std::uint16_t numberOfHMetrics_ = 0;
    bool fixedPitch_ = false;
    std::span<const std::uint8_t> hmtx_;
    std::span<const std::uint8_t> glyf_;
    std::vector<std::uint32_t> loca_;  // numGlyphs + 1 byte offsets into 'glyf', ascending
    TCmapFormat4 cmap_;
};

}  // namespace sg
