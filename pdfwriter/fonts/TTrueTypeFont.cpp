/*
 * Parses a TrueType face, from a file or from bytes, into a TTrueTypeFont that holds its file
 * bytes in shared storage. The tables it depends on are checked up front, so that later reads of
 * widths, bearings, glyph outlines and names work on validated offsets. Parse reads the directory,
 * then 'maxp', 'head', 'hhea', 'hmtx', 'loca' and the Windows Unicode cmap, and throws for a face
 * it cannot use. FromFile puts a small process-wide cache in front of Parse. Metrics and
 * NameString read the optional tables on request.
 */
#include "pdfwriter/fonts/TTrueTypeFont.h"

#include "base/SpoolgateError.h"
#include "pdfwriter/fonts/TrueTypeRead.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace sg {

using namespace truetype;

namespace {

constexpr std::uint32_t kTrueTypeVersion = 0x00010000;
constexpr std::uint32_t kAppleTrueType = Tag("true");
constexpr std::uint32_t kCffOutlines = Tag("OTTO");
constexpr std::uint32_t kCollection = Tag("ttcf");

[[noreturn]] void Missing(const std::string& font, std::uint32_t tag) {
    throw FontFormatError("Cannot recieve data from font", font, TagText(tag));
}

[[noreturn]] void NoTrueTypeOutlines(const std::string& font) {
    throw FontFormatError(Format("Font %s has no TrueType outlines.", font), font);
}

}  // namespace

int TTrueTypeMetrics::ToThousandths(int value) const {
    // The result is truncated toward zero: 1434 units at 2048 per em gives 1434 / 2.048 = 700.2,
    // so 700. Without unitsPerEm it is 0.
    return unitsPerEm ? static_cast<int>(value / (unitsPerEm / 1000.0)) : 0;
}

TTrueTypeFont TTrueTypeFont::FromFile(const std::string& path, int faceIndex) {
    // Every PDF reads the fonts it embeds: a face read before is taken again while its file is
    // unchanged, so that a burst of small documents does not read and check it for each one.
    struct TKey {
        std::string Path;
        int FaceIndex;
        dev_t Device;
        ino_t Inode;
        off_t Size;
        std::int64_t Changed;
        bool operator==(const TKey&) const = default;
    };
    static std::mutex mutex;
    // Holds up to kKept faces, and the oldest inserted is dropped first; a hit does not move its
    // entry.
    static std::vector<std::pair<TKey, TTrueTypeFont>> kept;
    constexpr std::size_t kKept = 16;

    struct stat st {};
    // A file that cannot be stat'ed is still read, but it is neither looked up nor kept.
    const bool known = ::stat(path.c_str(), &st) == 0;
    const TKey key{path,       faceIndex,
                   st.st_dev,  st.st_ino,
                   st.st_size, static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    if (known) {
        const std::lock_guard lock(mutex);
        for (const auto& [k, font] : kept) {
            if (k == key) return font;
        }
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) throw IoError(Format("Cannot open font file %s.", path), path, errno);
    std::vector<std::uint8_t> bytes;
    if (known && st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
    char block[65536];
    while (in.read(block, sizeof block) || in.gcount() > 0) bytes.insert(bytes.end(), block, block + in.gcount());
    // bad() is tested rather than fail(), since the final short read is expected to set failbit.
    if (in.bad()) throw IoError(Format("Cannot read font file %s.", path), path, errno);
    TTrueTypeFont font = Parse(std::move(bytes), path, faceIndex);
    if (known) {
        const std::lock_guard lock(mutex);
        // When the cache is full, the entry kept longest goes.
        if (kept.size() >= kKept) kept.erase(kept.begin());
        kept.emplace_back(key, font);
    }
    return font;
}

TTrueTypeFont TTrueTypeFont::Parse(std::vector<std::uint8_t> file, std::string name, int faceIndex) {
    TTrueTypeFont font;
    font.bytes_ = std::make_shared<const std::vector<std::uint8_t>>(std::move(file));
    font.name_ = std::move(name);
    const std::span<const std::uint8_t> bytes = *font.bytes_;
    const std::string& n = font.name_;

    // A collection names the offset of each face's table directory.
    std::size_t directory = 0;
    // A collection starts with the 'ttcf' tag; its face offsets follow the CollectionHeader as one
    // 32-bit value per face.
    if (bytes.size() >= 4 && ReadAt<U32>(bytes, 0, n, 0).Value() == kCollection) {
        const auto header = ReadAt<CollectionHeader>(bytes, 0, n, 0);
        if (faceIndex < 0 || static_cast<std::uint32_t>(faceIndex) >= header.numFonts.Value())
            throw FontFormatError(Format("Font collection %s has no face %d.", n, faceIndex), n);
        directory =
            ReadAt<U32>(bytes, sizeof(CollectionHeader) + 4 * static_cast<std::size_t>(faceIndex), n, 0).Value();
    } else if (faceIndex != 0) {
        throw FontFormatError(Format("Font %s has no face %d.", n, faceIndex), n);
    }
    font.ReadDirectory(directory);

    // 'maxp' first: a short one (version 0.5) belongs to a font with CFF outlines.
    const auto maxp = font.Required(Tag("maxp"), 6);
    // A 6-byte maxp (version 0.5) is shorter than MaxpTable, so the face is reported as lacking
    // TrueType outlines rather than as damaged.
    if (maxp.size() < sizeof(MaxpTable)) NoTrueTypeOutlines(n);
    font.maxp_ = ReadAt<MaxpTable>(maxp, 0, n, Tag("maxp"));
    font.numGlyphs_ = font.maxp_.numGlyphs.Value();
    if (font.numGlyphs_ == 0) Damaged(n, Tag("maxp"), "counts no glyphs");

    font.head_ = ReadAt<HeadTable>(font.Required(Tag("head"), sizeof(HeadTable)), 0, n, Tag("head"));
    if (font.head_.magicNumber.Value() != kHeadMagic) Damaged(n, Tag("head"), "has a wrong magic number");
    const std::uint16_t unitsPerEm = font.head_.unitsPerEm.Value();
    if (unitsPerEm < 16 || unitsPerEm > 16384)
        Damaged(n, Tag("head"), Format("has unitsPerEm %d, out of range", static_cast<int>(unitsPerEm)));
    const std::int16_t locFormat = font.head_.indexToLocFormat.Value();
    if (locFormat != 0 && locFormat != 1)
        Damaged(n, Tag("head"), Format("has an unknown indexToLocFormat %d", static_cast<int>(locFormat)));

    font.hhea_ = ReadAt<HheaTable>(font.Required(Tag("hhea"), sizeof(HheaTable)), 0, n, Tag("hhea"));
    // The count is clamped to numGlyphs, and it must be at least 1 because AdvanceWidth indexes
    // numberOfHMetrics_ - 1.
    font.numberOfHMetrics_ = std::min(font.hhea_.numberOfHMetrics.Value(), font.numGlyphs_);
    if (font.numberOfHMetrics_ == 0) Damaged(n, Tag("hhea"), "has numberOfHMetrics 0");
    font.hmtx_ = font.Required(Tag("hmtx"), 4u * font.numberOfHMetrics_);

    // No 'glyf' and no 'loca' but a 'CFF ' table means CFF outlines; otherwise Required below
    // reports whichever table is missing.
    if (!font.HasTable(Tag("glyf")) && !font.HasTable(Tag("loca")) && font.HasTable(Tag("CFF "))) NoTrueTypeOutlines(n);
    font.glyf_ = font.Required(Tag("glyf"), 0);
    const std::size_t entrySize = locFormat == 1 ? 4 : 2;
    const auto loca = font.Required(Tag("loca"), entrySize * (font.numGlyphs_ + 1u));
    font.loca_.resize(font.numGlyphs_ + 1u);
    // Short entries hold half the offset, so 0x0012 means byte 36. Offsets must not decrease and
    // must stay within 'glyf'; GlyphData relies on this to cut glyph data without further checks.
    for (std::size_t g = 0; g <= font.numGlyphs_; ++g) {
        const std::uint32_t offset = entrySize == 4 ? ReadAt<U32>(loca, 4 * g, n, Tag("loca")).Value()
                                                    : 2u * ReadU16(loca, 2 * g, n, Tag("loca"));
        if (g > 0 && offset < font.loca_[g - 1])
            Damaged(n, Tag("loca"), Format("goes backwards at glyph %d", static_cast<int>(g)));
        if (offset > font.glyf_.size())
            Damaged(n, Tag("loca"), Format("puts glyph %d past the end of 'glyf'", static_cast<int>(g ? g - 1 : 0)));
        font.loca_[g] = offset;
    }

    // The Windows Unicode subtable: 3/1 is taken at once, 3/0 unless a 3/1 follows.
    const auto cmap = font.Required(Tag("cmap"), sizeof(CmapHeader));
    const auto cmapHeader = ReadAt<CmapHeader>(cmap, 0, n, Tag("cmap"));
    std::optional<std::uint32_t> subtable;
    for (std::size_t i = 0; i < cmapHeader.numTables.Value(); ++i) {
        const auto record =
            ReadAt<EncodingRecord>(cmap, sizeof(CmapHeader) + i * sizeof(EncodingRecord), n, Tag("cmap"));
        if (record.platformID.Value() != 3) continue;
        if (record.encodingID.Value() == 1) {
            subtable = record.offset.Value();
            break;
        }
        // A 3/0 record is kept only if none came before it, and a later 3/1 still overrides it.
        if (record.encodingID.Value() == 0 && !subtable) subtable = record.offset.Value();
    }
    // Only a format 4 subtable is accepted.
    if (!subtable || !Fits(*subtable, sizeof(CmapFormat4Header), cmap.size()) ||
        ReadU16(cmap, *subtable, n, Tag("cmap")) != 4)
        throw FontFormatError("Incorrect or unknown font format", n, "cmap");
    font.cmap_ = TCmapFormat4::Parse(cmap.subspan(*subtable), font.numGlyphs_, n);

    // fixedPitch_ stays false when 'post' is absent or short.
    if (const auto post = font.Table(Tag("post")); post && post->size() >= sizeof(PostHeader))
        font.fixedPitch_ = ReadAt<PostHeader>(*post, 0, n, Tag("post")).isFixedPitch.Value() != 0;
    return font;
}

void TTrueTypeFont::ReadDirectory(std::size_t offset) {
    const std::span<const std::uint8_t> bytes = *bytes_;
    const auto header = ReadAt<OffsetTable>(bytes, offset, name_, 0);
    const std::uint32_t version = header.sfntVersion.Value();
    // 'OTTO' marks CFF outlines; only version 1.0 and 'true' are taken as TrueType.
    if (version == kCffOutlines) NoTrueTypeOutlines(name_);
    if (version != kTrueTypeVersion && version != kAppleTrueType)
        throw FontFormatError(Format("%s is not a TrueType font file.", name_), name_);
    const std::size_t count = header.numTables.Value();
    for (std::size_t i = 0; i < count; ++i) {
        const auto record =
            ReadAt<TableRecord>(bytes, offset + sizeof(OffsetTable) + i * sizeof(TableRecord), name_, 0);
        const TableEntry entry{record.tag.Value(), record.offset.Value(), record.length.Value()};
        // Every table must lie within the file, so Table can cut its span without a check.
        if (!Fits(entry.offset, entry.length, bytes.size()))
            Damaged(name_, entry.tag, "lies outside the file", entry.offset);
        // A tag listed twice keeps its first record.
        if (!Table(entry.tag)) tables_.push_back(entry);
    }
}

std::optional<std::span<const std::uint8_t>> TTrueTypeFont::Table(std::uint32_t tag) const {
    for (const auto& t : tables_)
        if (t.tag == tag) return std::span<const std::uint8_t>(*bytes_).subspan(t.offset, t.length);
    return std::nullopt;
}

std::span<const std::uint8_t> TTrueTypeFont::Required(std::uint32_t tag, std::size_t minimum) const {
    const auto table = Table(tag);
    if (!table) Missing(name_, tag);
    // Callers pass the size they are about to read, so a short table fails here with its length in
    // the message.
    if (table->size() < minimum)
        Damaged(
            name_, tag,
            Format("is %d bytes long, shorter than %d", static_cast<int>(table->size()), static_cast<int>(minimum)));
    return *table;
}

std::uint16_t TTrueTypeFont::AdvanceWidth(std::uint16_t glyph) const {
    if (glyph >= numGlyphs_) return 0;
    // Glyphs past numberOfHMetrics share the last advance: with 3 metrics, glyph 10 reads metric
    // 2.
    const std::size_t metric = std::min<std::size_t>(glyph, numberOfHMetrics_ - 1u);
    return ReadAt<LongHorMetric>(hmtx_, 4 * metric, name_, Tag("hmtx")).advanceWidth.Value();
}

std::int16_t TTrueTypeFont::LeftSideBearing(std::uint16_t glyph) const {
    if (glyph >= numGlyphs_) return 0;
    if (glyph < numberOfHMetrics_) return ReadAt<LongHorMetric>(hmtx_, 4u * glyph, name_, Tag("hmtx")).lsb.Value();
    // The bearings of the glyphs past numberOfHMetrics follow the metrics; a font that leaves
    // them out gets 0.
    const std::size_t at = 4u * numberOfHMetrics_ + 2u * (glyph - numberOfHMetrics_);
    return Fits(at, 2, hmtx_.size()) ? ReadAt<I16>(hmtx_, at, name_, Tag("hmtx")).Value() : 0;
}

std::span<const std::uint8_t> TTrueTypeFont::GlyphData(std::uint16_t glyph) const {
    if (glyph >= numGlyphs_) return {};
    // The length is the gap to the next loca entry, so an empty glyph gives an empty span; Parse
    // checked that entries ascend and lie within 'glyf'.
    return glyf_.subspan(loca_[glyph], loca_[glyph + 1u] - loca_[glyph]);
}

TTrueTypeMetrics TTrueTypeFont::Metrics() const {
    TTrueTypeMetrics m;
    m.unitsPerEm = head_.unitsPerEm.Value();
    m.xMin = head_.xMin.Value();
    m.yMin = head_.yMin.Value();
    m.xMax = head_.xMax.Value();
    m.yMax = head_.yMax.Value();
    m.macStyle = head_.macStyle.Value();
    m.ascender = hhea_.ascender.Value();
    m.descender = hhea_.descender.Value();
    m.lineGap = hhea_.lineGap.Value();
    m.advanceWidthMax = hhea_.advanceWidthMax.Value();
    if (const auto os2 = Table(Tag("OS/2")); os2 && os2->size() >= kOs2Version0Size) {
        Os2Table t{};
        // Copying into a zeroed struct lets a shorter, older OS/2 fill only its own fields. Fields
        // past its end stay 0, and the version checks below skip fields that version does not
        // define.
        std::memcpy(&t, os2->data(), std::min(os2->size(), sizeof(Os2Table)));
        m.hasOs2 = true;
        m.os2Version = t.version.Value();
        m.xAvgCharWidth = t.xAvgCharWidth.Value();
        m.weightClass = t.usWeightClass.Value();
        m.fsSelection = t.fsSelection.Value();
        m.typoAscender = t.sTypoAscender.Value();
        m.typoDescender = t.sTypoDescender.Value();
        m.typoLineGap = t.sTypoLineGap.Value();
        m.winAscent = t.usWinAscent.Value();
        m.winDescent = t.usWinDescent.Value();
        m.strikeoutSize = t.yStrikeoutSize.Value();
        m.strikeoutPosition = t.yStrikeoutPosition.Value();
        if (m.os2Version >= 1) {
            m.codePageRange1 = t.ulCodePageRange1.Value();
            m.codePageRange2 = t.ulCodePageRange2.Value();
        }
        if (m.os2Version >= 2) {
            m.xHeight = t.sxHeight.Value();
            m.capHeight = t.sCapHeight.Value();
        }
    }
    if (const auto post = Table(Tag("post")); post && post->size() >= sizeof(PostHeader)) {
        const auto p = ReadAt<PostHeader>(*post, 0, name_, Tag("post"));
        // italicAngle is 16.16 fixed point, so 0xFFF40000 reads as -12.0 degrees.
        m.italicAngle = p.italicAngle.Value() / 65536.0;
        m.underlinePosition = p.underlinePosition.Value();
        m.underlineThickness = p.underlineThickness.Value();
        m.fixedPitch = p.isFixedPitch.Value() != 0;
    }
    return m;
}

std::optional<std::u16string> TTrueTypeFont::NameString(std::uint16_t nameId) const {
    const auto table = Table(Tag("name"));
    if (!table || table->size() < sizeof(NameHeader)) return std::nullopt;
    const auto header = ReadAt<NameHeader>(*table, 0, name_, Tag("name"));
    const std::size_t storage = header.stringOffset.Value();
    // Rank of a record: Windows English first, other Windows Unicode records, then Mac Roman.
    int bestRank = 0;
    std::u16string best;
    for (std::size_t i = 0; i < header.count.Value(); ++i) {
        const std::size_t at = sizeof(NameHeader) + i * sizeof(NameRecord);
        // A count that overruns the table ends the scan early instead of throwing.
        if (!Fits(at, sizeof(NameRecord), table->size())) break;
        const auto r = ReadAt<NameRecord>(*table, at, name_, Tag("name"));
        if (r.nameID.Value() != nameId) continue;
        const std::uint16_t platform = r.platformID.Value();
        const std::uint16_t encoding = r.encodingID.Value();
        int rank = 0;
        if (platform == 3 && (encoding == 1 || encoding == 0))
            rank = r.languageID.Value() == 0x0409 ? 3 : 2;
        else if (platform == 1 && encoding == 0)
            rank = 1;
        const std::size_t start = storage + r.offset.Value();
        if (rank <= bestRank || !Fits(start, r.length.Value(), table->size())) continue;
        const auto text = table->subspan(start, r.length.Value());
        std::u16string s;
        if (platform == 3) {
            // Windows strings are UTF-16 big-endian; an odd trailing byte is dropped.
            for (std::size_t k = 0; k + 1 < text.size(); k += 2) s += static_cast<char16_t>(text[k] << 8 | text[k + 1]);
        } else {
            // Mac Roman bytes above 0x7F become '?', and ASCII passes unchanged.
            for (auto c : text) s += c < 0x80 ? static_cast<char16_t>(c) : u'?';
        }
        bestRank = rank;
        best = std::move(s);
    }
    // With no ranked record of that ID the result is empty, whereas a ranked record with no text
    // gives an empty string.
    if (bestRank == 0) return std::nullopt;
    return best;
}

}  // namespace sg
