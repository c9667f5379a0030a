/*
 * Parses a format 4 cmap subtable into its segments and its glyph index array, and maps 16-bit
 * codes to glyphs. Parse checks that the arrays fit and that the segments ascend, which the binary
 * search in CodeToGlyph relies on. Glyph numbers at or past the font's glyph count read as 0.
 */
#include "pdfwriter/fonts/TCmapFormat4.h"

#include "pdfwriter/fonts/TrueTypeRead.h"

#include <algorithm>

namespace sg {

using namespace truetype;

TCmapFormat4 TCmapFormat4::Parse(std::span<const std::uint8_t> subtable, std::uint16_t numGlyphs,
                                 const std::string& font) {
    constexpr std::uint32_t kCmap = Tag("cmap");
    const auto header = ReadAt<CmapFormat4Header>(subtable, 0, font, kCmap);
    if (header.format.Value() != 4) Damaged(font, kCmap, "has a Windows subtable not of format 4");
    const std::size_t segCountX2 = header.segCountX2.Value();
    // A zero or odd count leaves no whole segments to read.
    if (segCountX2 == 0 || segCountX2 % 2 != 0)
        Damaged(font, kCmap, Format("has a format 4 segment count of %d", static_cast<int>(segCountX2)));
    const std::size_t segCount = segCountX2 / 2;
    // The length field is 16 bits and some large fonts let it wrap: trust it only when it holds
    // the arrays, and never beyond the table.
    const std::size_t arraysEnd = sizeof(CmapFormat4Header) + 4 * segCountX2 + 2;
    std::size_t length = std::min<std::size_t>(header.length.Value(), subtable.size());
    // When the length field has wrapped, the glyph array is read as far as the table goes, up to
    // 65535 entries past the four arrays.
    if (length < arraysEnd) length = std::min(subtable.size(), arraysEnd + 2 * 65535);
    if (length < arraysEnd)
        Damaged(font, kCmap,
                Format("has format 4 arrays of %d segments running past its end", static_cast<int>(segCount)));

    TCmapFormat4 cmap;
    cmap.numGlyphs_ = numGlyphs;
    cmap.segments_.resize(segCount);
    const std::size_t endCodes = sizeof(CmapFormat4Header);
    const std::size_t startCodes = endCodes + segCountX2 + 2;  // after reservedPad
    const std::size_t idDeltas = startCodes + segCountX2;
    const std::size_t idRangeOffsets = idDeltas + segCountX2;
    for (std::size_t i = 0; i < segCount; ++i) {
        Segment& s = cmap.segments_[i];
        s.endCode = ReadU16(subtable, endCodes + 2 * i, font, kCmap);
        s.startCode = ReadU16(subtable, startCodes + 2 * i, font, kCmap);
        s.idDelta = static_cast<std::int16_t>(ReadU16(subtable, idDeltas + 2 * i, font, kCmap));
        s.idRangeOffset = ReadU16(subtable, idRangeOffsets + 2 * i, font, kCmap);
        // Strictly ascending end codes are what let CodeToGlyph search with lower_bound.
        if (i > 0 && s.endCode <= cmap.segments_[i - 1].endCode)
            Damaged(font, kCmap, "has format 4 segments out of ascending order");
    }
    // A trailing odd byte is not read.
    for (std::size_t at = arraysEnd; at + 2 <= length; at += 2)
        cmap.glyphIdArray_.push_back(ReadU16(subtable, at, font, kCmap));
    return cmap;
}

std::uint16_t TCmapFormat4::CodeToGlyph(std::uint32_t code, std::size_t segment) const {
    if (segment >= segments_.size()) return 0;
    const Segment& s = segments_[segment];
    if (code < s.startCode || code > s.endCode) return 0;
    std::uint32_t glyph;
    if (s.idRangeOffset == 0) {
        // Delta arithmetic is modulo 65536. A delta of -29 is stored as 0xFFE3, and code 36 gives
        // (36 + 65507) & 0xFFFF = 7.
        glyph = (code + static_cast<std::uint32_t>(static_cast<std::uint16_t>(s.idDelta))) & 0xFFFF;
    } else {
        // idRangeOffset counts bytes from its own slot in the idRangeOffset array; as an index
        // into glyphIdArray that is the following expression (it may come out negative).
        const long long index = static_cast<long long>(s.idRangeOffset / 2) + (code - s.startCode) -
                                static_cast<long long>(segments_.size() - segment);
        // Segment i's slot lies segCount − i slots before glyphIdArray. With 4 segments, segment
        // 1, idRangeOffset 6 and code start + 2, the index is 3 + 2 − 3 = 2. An index outside the
        // array reads as no glyph.
        if (index < 0 || index >= static_cast<long long>(glyphIdArray_.size())) return 0;
        glyph = glyphIdArray_[static_cast<std::size_t>(index)];
        // A 0 in the array means no glyph, and no delta is added to it.
        if (glyph == 0) return 0;
        glyph = (glyph + static_cast<std::uint32_t>(static_cast<std::uint16_t>(s.idDelta))) & 0xFFFF;
    }
    return glyph < numGlyphs_ ? static_cast<std::uint16_t>(glyph) : 0;
}

std::uint16_t TCmapFormat4::CodeToGlyph(std::uint32_t code) const {
    // This finds the first segment that ends at or after the code; the segment overload checks
    // whether it also starts at or before the code.
    const auto it = std::lower_bound(segments_.begin(), segments_.end(), code,
                                     [](const Segment& s, std::uint32_t c) { return s.endCode < c; });
    if (it == segments_.end()) return 0;
    return CodeToGlyph(code, static_cast<std::size_t>(it - segments_.begin()));
}

bool TCmapFormat4::HasCode(std::uint32_t code) const {
    // This scans the ranges only and looks up no glyph, so a code whose glyph is 0 still counts.
    return std::any_of(segments_.begin(), segments_.end(),
                       [code](const Segment& s) { return s.startCode <= code && code <= s.endCode; });
}

}  // namespace sg
