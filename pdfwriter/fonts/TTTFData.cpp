/*
 * Builds, from a parsed TrueType face, the code-to-glyph table that page text asks for glyphs and
 * widths. It records which glyphs the text uses, and at the end of the document turns that record
 * into the /W array, the ToUnicode CMap and a subset font program. GetGlyph marks glyphs through a
 * code in map_, and UseGlyph marks them directly in directGlyphs_. CollectUsed merges both into
 * one ordered list, and each output is derived from a fresh call to it, so the outputs agree as
 * long as nothing is marked between them.
 */
#include "pdfwriter/fonts/TTTFData.h"

#include "pdfwriter/fonts/FontFormatError.h"
#include "pdfwriter/fonts/GlyphComponents.h"
#include "pdfwriter/fonts/TTrueTypeFileWriter.h"
#include "pdfwriter/fonts/TrueTypeTables.h"

#include <algorithm>
#include <cstdio>

namespace sg {

using namespace truetype;

namespace {

constexpr char kCr = '\r';

// Writes a value as exactly four upper-case hex digits, e.g. 65 as "0041", the form that CMap
// codes and UTF-16 units take.
void AppendHex4(std::string& out, std::uint16_t value) {
    char buffer[5];
    std::snprintf(buffer, sizeof buffer, "%04X", static_cast<unsigned>(value));
    out += buffer;
}

std::vector<std::uint8_t> Copy(std::span<const std::uint8_t> table) { return {table.begin(), table.end()}; }

}  // namespace

TTTFData::TTTFData(TTrueTypeFont font, std::string faceName, std::uint8_t charset, TFontStyles style)
    : font_(std::move(font)),
      faceName_(std::move(faceName)),
      charset_(charset),
      style_(style),
      fixedPitch_(font_.IsFixedPitch()) {
    BuildGlyphMap();
    // A face without a single mapped code could draw no character, so it is refused here rather
    // than at first use.
    if (map_.empty()) throw FontFormatError("Incorrect or unknown font format", font_.Name(), "cmap");
}

void TTTFData::BuildGlyphMap() {
    // Entries come in the order ForEachCode gives them. FindCode's binary search above
    // kDirectCodes relies on that order being ascending by code.
    font_.Cmap().ForEachCode([this](std::uint16_t code, std::uint16_t glyph) {
        map_.push_back({code, glyph, GlyphWidth(glyph), false});
    });
    // direct_ lets codes below 0x800 skip the search; where a code occurs more than once, the
    // first entry wins.
    direct_.assign(kDirectCodes, -1);
    for (std::size_t i = 0; i < map_.size(); ++i) {
        if (map_[i].code < kDirectCodes && direct_[map_[i].code] < 0)
            direct_[map_[i].code] = static_cast<std::int32_t>(i);
    }
}

std::uint16_t TTTFData::GlyphWidth(std::uint16_t glyph) const {
    // A fixed-pitch face uses glyph 0's advance for every glyph. The division turns font units
    // into thousandths, truncated: an advance of 1229 at 2048 units per em gives 1229 / 2.048 =
    // 600.1, so 600.
    const double advance = font_.AdvanceWidth(fixedPitch_ ? 0 : glyph);
    return static_cast<std::uint16_t>(advance / (font_.UnitsPerEm() / 1000.0));
}

const TTTFData::Entry* TTTFData::FindCode(std::uint16_t code) const {
    // Codes below kDirectCodes are found through direct_, the rest by binary search over map_.
    if (code < kDirectCodes) return direct_[code] < 0 ? nullptr : &map_[static_cast<std::size_t>(direct_[code])];
    const auto it =
        std::lower_bound(map_.begin(), map_.end(), code, [](const Entry& e, std::uint16_t c) { return e.code < c; });
    return it != map_.end() && it->code == code ? &*it : nullptr;
}

std::uint16_t TTTFData::GetWidth(std::uint16_t code) const {
    const Entry* e = FindCode(code);
    // An unmapped code takes glyph 0's width, matching the glyph GetGlyph returns for it.
    return e ? e->width : GlyphWidth(0);
}

std::uint16_t TTTFData::GetGlyph(std::uint16_t code) {
    const Entry* found = FindCode(code);
    // A code mapped to glyph 0 is treated like an unmapped one.
    if (found == nullptr || found->glyph == 0) {
        // A character the font lacks is drawn as the missing-character glyph, never as another
        // character; it gets no ToUnicode entry of its own.
        directGlyphs_.try_emplace(0);
        return 0;
    }
    // FindCode returns a const pointer into map_; its distance from map_.data() recovers the
    // index, so the entry can be marked without a cast.
    Entry& entry = map_[static_cast<std::size_t>(found - map_.data())];
    entry.used = true;
    return entry.glyph;
}

std::optional<TTTFData::Entry> TTTFData::FindByGlyph(std::uint16_t glyph) const {
    for (const auto& e : map_)
        if (e.glyph == glyph) return e;
    return std::nullopt;
}

void TTTFData::UseGlyph(std::uint16_t glyph, std::u16string_view text) {
    // Out-of-range glyphs are dropped so that CollectUsed can index its seen vector by glyph
    // without a check.
    if (glyph >= font_.NumGlyphs()) return;
    auto& stored = directGlyphs_[glyph];
    // The first non-empty text given for a glyph stays; an empty one is replaced by the next text
    // that comes.
    if (stored.empty()) stored = text;
}

std::vector<TTTFData::UsedGlyph> TTTFData::CollectUsed() const {
    // Two passes: the first counts distinct used glyphs to decide whether the quotation mark's
    // glyph must join, and the second builds the list, with seen reset so that each glyph appears
    // once.
    std::vector<bool> seen(font_.NumGlyphs(), false);
    std::size_t distinct = 0;
    const auto count = [&](std::uint16_t glyph) {
        if (seen[glyph]) return;
        seen[glyph] = true;
        ++distinct;
    };
    for (const auto& e : map_)
        if (e.used) count(e.glyph);
    for (const auto& entry : directGlyphs_) count(entry.first);
    // E.g. text that uses only glyph 5 gives distinct 1, so the glyph of U+0022 is added, unless
    // that code maps to glyph 0.
    const bool addQuote = distinct < 2;

    std::vector<UsedGlyph> used;
    std::fill(seen.begin(), seen.end(), false);
    for (const auto& e : map_) {
        // map_ order puts code-mapped glyphs first, ascending by code; a glyph reached by several
        // codes keeps the first code's character.
        if (!(e.used || (addQuote && e.code == u'"' && e.glyph != 0)) || seen[e.glyph]) continue;
        seen[e.glyph] = true;
        used.push_back({e.glyph, e.width, std::u16string(1, static_cast<char16_t>(e.code))});
    }
    // directGlyphs_ is ordered by glyph, so glyphs used without a code follow in ascending glyph
    // order. Glyph 0, as recorded by GetGlyph, carries an empty text and so gets no ToUnicode
    // entry.
    for (const auto& [glyph, text] : directGlyphs_) {
        if (seen[glyph]) continue;
        seen[glyph] = true;
        // A glyph that a code maps to stands for that code's character.
        const std::optional<Entry> code = glyph != 0 ? FindByGlyph(glyph) : std::nullopt;
        used.push_back({glyph, GlyphWidth(glyph), code ? std::u16string(1, static_cast<char16_t>(code->code)) : text});
    }
    return used;
}

std::vector<std::uint16_t> TTTFData::UsedGlyphs() const {
    std::vector<std::uint16_t> glyphs;
    for (const auto& u : CollectUsed()) glyphs.push_back(u.glyph);
    // CollectUsed lists glyphs in code order first, so a sort is needed for ascending glyph order.
    std::sort(glyphs.begin(), glyphs.end());
    return glyphs;
}

std::string TTTFData::GetWidthsArray() const {
    std::string text = "[";
    // Each glyph gets its own one-width entry: glyph 3 of width 278 becomes "3[278]".
    for (const auto& u : CollectUsed()) text += std::to_string(u.glyph) + "[" + std::to_string(u.width) + "]";
    return text + "]";
}

std::string TTTFData::WriteToUnicode(std::string_view name) const {
    const std::string n(name);
    std::string out;
    out += "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CIDSystemInfo << ";
    out += kCr;
    out += "/Registry (" + n + "+0) /Ordering (T42UV) /Supplement 0 >> def";
    out += kCr;
    out += "/CMapName /" + n + "+0 def";
    out += kCr;
    out += "/CMapType 2 def";
    out += kCr;
    // Glyph indexes are two-byte codes: the range must cover both bytes in full.
    out += "1 begincodespacerange <0000> <FFFF> endcodespacerange";
    out += kCr;

    std::vector<UsedGlyph> mapped;
    // Glyphs with no known text are left out of the CMap.
    for (auto& u : CollectUsed())
        if (!u.text.empty()) mapped.push_back(std::move(u));
    // A bfchar block holds at most 100 entries, so 250 mapped glyphs give blocks of 100, 100 and
    // 50.
    for (std::size_t start = 0; start < mapped.size(); start += 100) {
        const std::size_t count = std::min<std::size_t>(100, mapped.size() - start);
        out += std::to_string(count) + " beginbfchar";
        out += kCr;
        for (std::size_t i = start; i < start + count; ++i) {
            out += '<';
            AppendHex4(out, mapped[i].glyph);
            out += "> <";
            // Each UTF-16 unit takes four hex digits, so a surrogate pair becomes eight.
            for (char16_t unit : mapped[i].text) AppendHex4(out, unit);
            out += '>';
            out += kCr;
        }
        out += "endbfchar";
        out += kCr;
    }
    out += "endcmap CMapName currentdict /CMap defineresource pop end end";
    return out;
}

std::vector<bool> TTTFData::PrepareSubset() const {
    std::vector<bool> keep(font_.NumGlyphs(), false);
    for (const auto& u : CollectUsed()) keep[u.glyph] = true;
    // MarkComponentGlyphs adds the glyphs that the kept composites are built from.
    MarkComponentGlyphs(font_, keep);
    return keep;
}

std::vector<std::uint8_t> TTTFData::WriteFontFile() const { return WriteSubset(PrepareSubset()); }

std::vector<std::uint8_t> TTTFData::WriteSubset(const std::vector<bool>& keep) const {
    // Every glyph index stays; a glyph not kept becomes empty. 'loca' keeps the font's format.
    TableBuilder glyf;
    TableBuilder loca;
    const bool longLoca = font_.LongLoca();
    // The loop runs one step past the last glyph, because loca has NumGlyphs + 1 entries and the
    // last one gives the end of 'glyf'.
    for (std::uint32_t g = 0; g <= font_.NumGlyphs(); ++g) {
        const std::uint32_t offset = static_cast<std::uint32_t>(glyf.Size());
        if (longLoca)
            loca.U32(offset);
        else
            loca.U16(static_cast<std::uint16_t>(offset / 2));
        if (g == font_.NumGlyphs() || !keep[g]) continue;
        const auto data = font_.GlyphData(static_cast<std::uint16_t>(g));
        glyf.Bytes(data.data(), data.size());
        if (!longLoca && glyf.Size() % 2) glyf.U8(0);
    }

    TTrueTypeFileWriter writer;
    for (const auto tag : {Tag("cmap"), Tag("head"), Tag("hhea"), Tag("hmtx"), Tag("maxp")})
        writer.AddTable(tag, Copy(*font_.Table(tag)));
    // The instructions of a hinted font; an unhinted one has none of these tables.
    for (const auto tag : {Tag("cvt "), Tag("fpgm"), Tag("prep")})
        if (const auto table = font_.Table(tag)) writer.AddTable(tag, Copy(*table));
    writer.AddTable(Tag("glyf"), glyf.Take());
    writer.AddTable(Tag("loca"), loca.Take());
    return writer.Write();
}

}  // namespace sg
