/*
 * Builds a TrueType program holding only the glyphs of the characters a simple PDF font uses.
 * MakeSubset filters the characters against the font's cmap and marks their glyphs. PrepareSubset
 * adds the glyphs that composites draw and numbers the subset. WriteSubset copies the outlines
 * with renumbered components, builds new cmap, hmtx, loca, name and post tables, patches head,
 * hhea and maxp, and adds the font's hinting tables. Every later builder reads newIndex_ and
 * subsetGlyphs_, which PrepareSubset fills, so these steps must run in that order.
 */
#include "pdfwriter/fonts/TAnsiFontSubset.h"

#include "pdfwriter/fonts/GlyphComponents.h"
#include "pdfwriter/fonts/TTrueTypeFileWriter.h"
#include "pdfwriter/fonts/TrueTypeRead.h"
#include "pdfwriter/fonts/WinAnsiCodes.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <tuple>

namespace sg {

using namespace truetype;

namespace {

constexpr std::uint16_t kFirstSubsetGlyph = 3;  // 0, 1 and 2 are empty
constexpr std::uint16_t kSpaceGlyph = 2;
constexpr std::uint16_t kEmptyGlyph = 1;  // stands in for a component without outline

// Copies a table and changes fields of its fixed start through its struct.
template <typename Struct, typename Change>
std::vector<std::uint8_t> Patched(std::span<const std::uint8_t> table, Change change) {
    // Only the struct's leading bytes are rewritten; the rest of the table is copied unchanged.
    std::vector<std::uint8_t> copy(table.begin(), table.end());
    Struct s;
    std::memcpy(&s, copy.data(), sizeof s);  // the reader checked the size
    change(s);
    std::memcpy(copy.data(), &s, sizeof s);
    return copy;
}

// Only ASCII letters are raised, so the face name comparison below ignores ASCII case alone.
std::string UpperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::u16string Widen(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

// used_ and newIndex_ hold one entry for each glyph of the font, so any glyph index the font
// yields can index them.
TAnsiFontSubset::TAnsiFontSubset(const TTrueTypeFont& font, std::string faceName, TFontStyles style)
    : font_(font),
      faceName_(std::move(faceName)),
      style_(style),
      used_(font.NumGlyphs(), false),
      newIndex_(font.NumGlyphs(), 0) {}

std::vector<std::uint8_t> TAnsiFontSubset::MakeSubset(std::span<const std::uint16_t> codes) {
    if (codes.empty()) return {};
    // A face of this name, in any ASCII case, is embedded as its whole file instead of a subset.
    if (UpperAscii(faceName_) == "MARLETT") {
        const auto whole = font_.FileBytes();
        return {whole.begin(), whole.end()};
    }

    std::vector<std::uint16_t> collected;
    // Codes the font's cmap does not cover are dropped; the rest keep the ascending order they
    // came in.
    for (const auto code : codes)
        if (font_.Cmap().HasCode(code)) collected.push_back(code);
    // A program of one glyph troubles some readers: a single character brings the quotation
    // mark along, and so does a no-break space as the second of two.
    if (codes.size() == 1 && std::find(collected.begin(), collected.end(), u'"') == collected.end()) {
        // The quote (34) goes after a code of 33 or less and before any other, which keeps the
        // list ascending: {65} becomes {34, 65}, and {33} becomes {33, 34}.
        if (!collected.empty() && collected.front() <= 33)
            collected.push_back(u'"');
        else
            collected.insert(collected.begin(), u'"');
    } else if (codes.size() == 2 && collected.size() == 2 && collected[1] == 160) {
        collected.insert(collected.begin() + 1, u'"');
    }
    for (const auto code : collected)
        if (code > 32) MarkChar(code);
    PrepareSubset();
    return WriteSubset();
}

void TAnsiFontSubset::MarkChar(std::uint16_t code) {
    if (code == 160) code160Used_ = true;
    used_[font_.GlyphForCode(code)] = true;
    usedCodes_.push_back(code);
}

void TAnsiFontSubset::PrepareSubset() {
    // Composites are expanded before numbering so that their components get numbers too.
    MarkComponentGlyphs(font_, used_);
    // One numbering for the cmap and for the components of composites: the used glyphs that
    // have outlines, in the font's order, from 3.
    for (std::size_t g = 0; g < used_.size(); ++g) {
        const auto glyph = static_cast<std::uint16_t>(g);
        // A used glyph without outline data gets no number (its newIndex_ stays 0) and is left
        // out. Components that point at it are later sent to glyph 1.
        if (!used_[g] || font_.GlyphData(glyph).empty()) continue;
        // For example, used glyphs 5, 9 and 40 that have outlines become 3, 4 and 5.
        newIndex_[g] = static_cast<std::uint16_t>(kFirstSubsetGlyph + subsetGlyphs_.size());
        subsetGlyphs_.push_back(glyph);
    }
}

std::vector<TAnsiFontSubset::CodeEntry> TAnsiFontSubset::MakeEntries() const {
    std::vector<CodeEntry> entries;
    std::vector<bool> coded(font_.NumGlyphs(), false);
    auto add = [&](std::uint16_t unicode, std::uint16_t glyph) {
        const std::uint8_t code = GetCode(unicode);
        // No entry is made for characters of 32 or below, for characters outside Windows-1252
        // (GetCode gives 0) or for glyphs left out of the subset.
        if (unicode <= 32 || code == 0 || newIndex_[glyph] == 0) return;
        entries.push_back({code, unicode, newIndex_[glyph]});
        coded[glyph] = true;
    };
    std::vector<std::uint16_t> codes = usedCodes_;
    // Sorting and removing duplicates gives each character one entry, in ascending order.
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    for (const auto unicode : codes) add(unicode, font_.GlyphForCode(unicode));
    // A glyph in the subset that no used character reached (a component) takes the first code
    // of the font that maps to it, when that code is a Windows-1252 character.
    std::vector<std::uint16_t> firstCode(font_.NumGlyphs(), 0);
    std::vector<bool> hasFirst(font_.NumGlyphs(), false);
    // Codes arrive in ascending order, so the first code seen for a glyph is its lowest.
    font_.Cmap().ForEachCode([&](std::uint16_t code, std::uint16_t glyph) {
        if (hasFirst[glyph]) return;
        hasFirst[glyph] = true;
        firstCode[glyph] = code;
    });
    for (const auto glyph : subsetGlyphs_)
        if (!coded[glyph] && hasFirst[glyph]) add(firstCode[glyph], glyph);
    return entries;
}

std::vector<std::uint8_t> TAnsiFontSubset::BuildCmap(const std::vector<CodeEntry>& entries) const {
    std::vector<CodeEntry> sorted = entries;
    std::sort(sorted.begin(), sorted.end(),
              [](const CodeEntry& a, const CodeEntry& b) { return a.unicode < b.unicode; });

    struct Segment {
        std::uint16_t start, end;
        std::uint16_t delta;
    };
    // The space always maps code 32 to glyph 2, with a delta that wraps modulo 65536. Later
    // characters extend a segment while both the code and the new glyph rise by one. With '!' (33)
    // at glyph 3, the first segment becomes 32 to 33 with delta -30.
    std::vector<Segment> segments{{32, 32, static_cast<std::uint16_t>(kSpaceGlyph - 32)}};
    std::uint16_t previousUnicode = 32;
    std::uint16_t previousGlyph = kSpaceGlyph;
    for (const auto& e : sorted) {
        if (e.unicode == previousUnicode + 1 && e.newGlyph == previousGlyph + 1)
            segments.back().end = e.unicode;
        else
            segments.push_back({e.unicode, e.unicode, static_cast<std::uint16_t>(e.newGlyph - e.unicode)});
        previousUnicode = e.unicode;
        previousGlyph = e.newGlyph;
    }
    // A closing segment at 0xFFFF is required; its delta of 1 maps 0xFFFF to glyph 0 modulo 65536.
    segments.push_back({0xFFFF, 0xFFFF, 1});

    TableBuilder cmap;
    cmap.U16(0);  // version
    cmap.U16(2);
    // The offsets follow from the layout. The 4-byte header and two 8-byte records make 20, and
    // the 262-byte format 0 subtable ends at 282, where format 4 starts.
    for (const auto& [platform, encoding, offset] : {std::tuple{1, 0, 20u}, std::tuple{3, 1, 282u}}) {
        cmap.U16(static_cast<std::uint16_t>(platform));  // 1/0 Macintosh Roman: format 0
        cmap.U16(static_cast<std::uint16_t>(encoding));  // 3/1 Windows Unicode: format 4
        cmap.U32(offset);
    }

    std::uint8_t bytes[256] = {};
    // Glyph numbers past 255 do not fit a byte: such codes draw the missing glyph.
    for (const auto& e : entries) bytes[e.code] = e.newGlyph <= 255 ? static_cast<std::uint8_t>(e.newGlyph) : 0;
    cmap.U16(0);  // format
    // A length of 262 covers three 16-bit fields and 256 glyph bytes.
    cmap.U16(262);
    cmap.U16(0);  // language
    cmap.Bytes(bytes, sizeof bytes);

    const auto segCount = static_cast<std::uint16_t>(segments.size());
    // The binary search fields come from the segment count. With 5 segments, searchRange is 2 × 4
    // = 8, entrySelector is 2 and rangeShift is 10 − 8 = 2.
    const auto searchRange = static_cast<std::uint16_t>(2 * std::bit_floor(segCount));
    cmap.U16(4);
    // Four arrays of segCount 16-bit values and the 2-byte reservedPad follow the header. No
    // glyphIdArray is written, since every segment maps by delta alone.
    cmap.U16(static_cast<std::uint16_t>(sizeof(CmapFormat4Header) + 2 + 8 * segCount));
    cmap.U16(0);
    cmap.U16(static_cast<std::uint16_t>(2 * segCount));
    cmap.U16(searchRange);
    cmap.U16(static_cast<std::uint16_t>(std::bit_width(searchRange / 2u) - 1));
    cmap.U16(static_cast<std::uint16_t>(2 * segCount - searchRange));
    for (const auto& s : segments) cmap.U16(s.end);
    cmap.U16(0);  // reservedPad
    for (const auto& s : segments) cmap.U16(s.start);
    for (const auto& s : segments) cmap.U16(s.delta);
    for (std::size_t i = 0; i < segments.size(); ++i) cmap.U16(0);  // idRangeOffset
    return cmap.Take();
}

std::vector<std::uint8_t> TAnsiFontSubset::BuildHmtx() const {
    TableBuilder hmtx;
    // Glyphs 0 and 1 are empty and get zero advance and zero bearing.
    for (int empty = 0; empty < 2; ++empty) {
        hmtx.U16(0);
        hmtx.I16(0);
    }
    // Glyph 2, the space's, takes the metrics of the font's glyph 1.
    const std::uint16_t blank = font_.NumGlyphs() > 1 ? 1 : 0;
    hmtx.U16(font_.AdvanceWidth(blank));
    hmtx.I16(font_.LeftSideBearing(blank));
    // A fixed-pitch font whose metrics stop short of its glyphs gives every glyph its first
    // advance width.
    const bool oneWidth = font_.IsFixedPitch() && font_.NumberOfHMetrics() < font_.NumGlyphs();
    // Pairs are written in subset order, one full pair per glyph, to match the numberOfHMetrics
    // that WriteSubset sets to the glyph count.
    for (const auto glyph : subsetGlyphs_) {
        hmtx.U16(font_.AdvanceWidth(oneWidth ? 0 : glyph));
        hmtx.I16(font_.LeftSideBearing(glyph));
    }
    return hmtx.Take();
}

std::vector<std::uint8_t> TAnsiFontSubset::BuildName() const {
    const bool bold = style_.Bold;
    const bool italic = style_.Italic;
    const std::u16string styleName = bold && italic ? u"Bold Italic" : bold ? u"Bold" : italic ? u"Italic" : u"Regular";
    // Each name falls back on its own. With no name table, face "Foo" in bold gives family "Foo",
    // subfamily "Bold", full name "Foo Bold" and PostScript name "FooBold".
    const std::u16string family = font_.NameString(1).value_or(Widen(faceName_));
    const std::u16string subfamily = font_.NameString(2).value_or(styleName);
    const std::u16string full =
        font_.NameString(4).value_or(subfamily == u"Regular" ? family : family + u" " + subfamily);
    std::u16string postScript;
    if (const auto ps = font_.NameString(6)) {
        postScript = *ps;
    } else {
        for (const char16_t c : full)
            if (c != u' ') postScript += c;
    }
    // The unique name is the full name behind a fixed prefix.
    const std::u16string unique = u"Spoolgate: " + full;

    struct Name {
        std::uint16_t id;
        const std::u16string* text;
    };
    const Name names[] = {{1, &family}, {2, &subfamily}, {3, &unique}, {4, &full}, {6, &postScript}};
    // Five names on two platforms make ten records; the strings begin right after the header and
    // those records.
    const auto count = static_cast<std::uint16_t>(2 * std::size(names));
    TableBuilder header;
    TableBuilder storage;
    header.U16(0);
    header.U16(count);
    header.U16(static_cast<std::uint16_t>(sizeof(NameHeader) + count * sizeof(NameRecord)));
    // Platform 1 (encoding 0, language 0) gets one byte per character, with '?' for anything
    // beyond ASCII. Platform 3 (encoding 1, language 0x0409) gets 16-bit units.
    for (const int platform : {1, 3}) {
        for (const auto& name : names) {
            const std::size_t start = storage.Size();
            for (const char16_t c : *name.text) {
                if (platform == 1)
                    storage.U8(c < 0x80 ? static_cast<std::uint8_t>(c) : '?');
                else
                    storage.U16(c);
            }
            header.U16(static_cast<std::uint16_t>(platform));
            header.U16(platform == 1 ? 0 : 1);
            header.U16(platform == 1 ? 0 : 0x0409);
            header.U16(name.id);
            header.U16(static_cast<std::uint16_t>(storage.Size() - start));
            // The offset counts from the start of the string storage, which is why the storage is
            // built on its own and appended after all records.
            header.U16(static_cast<std::uint16_t>(start));
        }
    }
    std::vector<std::uint8_t> table = header.Take();
    const auto strings = storage.Take();
    table.insert(table.end(), strings.begin(), strings.end());
    return table;
}

std::vector<std::uint8_t> TAnsiFontSubset::BuildPost() const {
    const TTrueTypeMetrics metrics = font_.Metrics();
    const bool hasPost = font_.Table(Tag("post")).has_value();
    TableBuilder post;
    post.U32(0x00030000);  // no glyph names
    // The italic angle is written as 16.16 fixed point: -12.0 degrees becomes -786432, written as
    // 0xFFF40000.
    post.U32(static_cast<std::uint32_t>(static_cast<std::int32_t>(metrics.italicAngle * 65536.0)));
    // When the font has no 'post' table, fixed underline values are used.
    post.I16(hasPost ? metrics.underlinePosition : static_cast<std::int16_t>(-217));
    post.I16(hasPost ? metrics.underlineThickness : static_cast<std::int16_t>(150));
    post.U32(metrics.fixedPitch ? 1 : 0);
    // The four memory-usage fields are left at 0.
    for (int i = 0; i < 4; ++i) post.U32(0);
    return post.Take();
}

std::vector<std::uint8_t> TAnsiFontSubset::WriteSubset() const {
    const auto numGlyphs = static_cast<std::uint16_t>(kFirstSubsetGlyph + subsetGlyphs_.size());

    // The outlines, components renumbered, each padded to an even length.
    TableBuilder glyf;
    // Four zero offsets come first. Glyphs 0, 1 and 2 are empty, so each starts and ends at 0, and
    // the fourth zero is the start of glyph 3. Each glyph then pushes its end offset, which gives
    // numGlyphs + 1 entries.
    std::vector<std::uint32_t> offsets(kFirstSubsetGlyph + 1, 0);
    for (const auto glyph : subsetGlyphs_) {
        const auto data = font_.GlyphData(glyph);
        const std::size_t start = glyf.Size();
        glyf.Bytes(data.data(), data.size());
        for (const auto& component : CompositeComponents(font_, glyph)) {
            // Components left out of the subset are pointed at the empty glyph 1. The index is
            // written big-endian at the offset CompositeComponents recorded, counted from this
            // glyph's copy.
            const std::uint16_t target = newIndex_[component.glyph] ? newIndex_[component.glyph] : kEmptyGlyph;
            glyf.Data()[start + component.indexOffset] = static_cast<std::uint8_t>(target >> 8);
            glyf.Data()[start + component.indexOffset + 1] = static_cast<std::uint8_t>(target);
        }
        // Even lengths let the short loca store its offsets halved.
        if (glyf.Size() % 2) glyf.U8(0);
        offsets.push_back(static_cast<std::uint32_t>(glyf.Size()));
    }
    // Halved offsets must fit in 16 bits. For example, 140000 bytes of outlines halve to 70000,
    // which is past 0xFFFF, so 32-bit offsets are used and head records that.
    const bool longLoca = glyf.Size() / 2 > 0xFFFF;
    TableBuilder loca;
    for (const auto offset : offsets) {
        if (longLoca)
            loca.U32(offset);
        else
            loca.U16(static_cast<std::uint16_t>(offset / 2));
    }

    TTrueTypeFileWriter writer;
    // Tables are added in ascending tag order.
    writer.AddTable(Tag("cmap"), BuildCmap(MakeEntries()));
    for (const auto tag : {Tag("cvt "), Tag("fpgm"), Tag("prep")})
        if (const auto table = font_.Table(tag)) writer.AddTable(tag, {table->begin(), table->end()});
    writer.AddTable(Tag("glyf"), glyf.Take());
    writer.AddTable(Tag("head"), Patched<HeadTable>(*font_.Table(Tag("head")),
                                                    [&](HeadTable& h) { h.indexToLocFormat.Set(longLoca ? 1 : 0); }));
    writer.AddTable(Tag("hhea"), Patched<HheaTable>(*font_.Table(Tag("hhea")),
                                                    [&](HheaTable& h) { h.numberOfHMetrics.Set(numGlyphs); }));
    writer.AddTable(Tag("hmtx"), BuildHmtx());
    writer.AddTable(Tag("loca"), loca.Take());
    writer.AddTable(Tag("maxp"),
                    Patched<MaxpTable>(*font_.Table(Tag("maxp")), [&](MaxpTable& m) { m.numGlyphs.Set(numGlyphs); }));
    writer.AddTable(Tag("name"), BuildName());
    writer.AddTable(Tag("post"), BuildPost());
    return writer.Write();
}

std::vector<std::uint8_t> GetFontSubset(const TTrueTypeFont& font, const std::string& faceName, TFontStyles style,
                                        std::span<const std::uint16_t> codes) {
    // A fresh object is made per call, because MakeSubset adds to marks that the object keeps.
    TAnsiFontSubset subset(font, faceName, style);
    return subset.MakeSubset(codes);
}

}  // namespace sg
