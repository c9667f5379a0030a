#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sg {

// A 'cmap' subtable of format 4 (segment mapping to delta values): the map from 16-bit character
// codes to glyph indexes that both subset writers work from.
class TCmapFormat4 {
public:
    struct Segment {
        std::uint16_t startCode;
        std::uint16_t endCode;
        std::int16_t idDelta;
        std::uint16_t idRangeOffset;
    };

    // Reads the subtable at the start of `subtable` (which may run on to the end of 'cmap').
    // Glyph indexes of numGlyphs or more read as 0. Throws FontFormatError when the arrays do
    // not fit or the segments are not in ascending order.
    static TCmapFormat4 Parse(std::span<const std::uint8_t> subtable, std::uint16_t numGlyphs, const std::string& font);

    const std::vector<Segment>& Segments() const { return segments_; }

    // The glyph of a code; 0 when no segment holds it or the font leaves it without a glyph.
    std::uint16_t CodeToGlyph(std::uint32_t code) const;
    // The glyph of a code within one segment, 0 outside it.
    std::uint16_t CodeToGlyph(std::uint32_t code, std::size_t segment) const;
    // True when some segment's range holds the code (the final 0xFFFF segment included),
    // whether or not it has a glyph.
    bool HasCode(std::uint32_t code) const;

    // Calls fn(code, glyph) for every code of every segment but the closing 0xFFFF one, in
    // ascending code order.
    template <typename Fn>
    void ForEachCode(Fn&& fn) const {
        for (std::size_t s = 0; s < segments_.size(); ++s) {
            const Segment& seg = segments_[s];
            if (seg.startCode == 0xFFFF) continue;
            for (std::uint32_t code = seg.startCode; code <= seg.endCode && code < 0xFFFF; ++code)
                fn(static_cast<std::uint16_t>(code), CodeToGlyph(code, s));
        }
    }

private:
    std::vector<Segment> segments_;
    std::vector<std::uint16_t> glyphIdArray_;
    std::uint16_t numGlyphs_ = 0;
};

}  // namespace sg
