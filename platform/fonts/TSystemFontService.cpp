#include "platform/fonts/TSystemFontService.h"

#include "base/Format.h"
#include "base/SpoolgateError.h"
#include "base/files/SessionFolders.h"
#include "base/text/Ansi.h"
#include "platform/fonts/FontAliases.h"
#include "platform/fonts/FontCatalog.h"
#include "platform/fonts/FontCharsets.h"
#include "platform/fonts/FontError.h"
#include "platform/fonts/FontNames.h"
#include "platform/fonts/GdiFontMetrics.h"
#include "platform/fonts/TSfntFace.h"

#include FT_MODULE_H
#include FT_DRIVER_H

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <mutex>
#include <set>
#include <unordered_map>
#include <utility>

#include <unistd.h>

namespace sg {

namespace {

// Sizes whose advances are kept per service; past this the cache starts afresh.
constexpr size_t kMaxCachedSizes = 512;
// Marks an ABC width not measured yet; no glyph is that far off its origin.
constexpr int kUnknownAbc = std::numeric_limits<int>::min();

// What opening a catalog entry told about it.
struct Probe {
    bool done = false;
    bool trueType = false;  // an sfnt with TrueType outlines that FreeType reads
    std::string family;     // GDI family name, Windows-1250
    std::string familyKey;
    TFaceStyle style;
};

// Of a family's faces, the one nearest to the style asked for: the slant first, then the bold
// class (weight 600 up), then the nearest weight; the first in the list on a tie.
int ChooseFace(const std::vector<int>& faces, const std::vector<Probe>& probes, int weight, bool italic) {
    const bool bold = weight >= kBoldWeightThreshold;
    int best = faces.front();
    long bestScore = -1;
    for (int id : faces) {
        const TFaceStyle& s = probes[static_cast<size_t>(id)].style;
        const long score = (s.italic != italic ? 10000 : 0) + (s.Bold() != bold ? 5000 : 0) +
                           std::labs(static_cast<long>(s.weight) - weight);
        if (bestScore < 0 || score < bestScore) {
            best = id;
            bestScore = score;
        }
    }
    return best;
}

}  // namespace

struct TSystemFontService::Impl {
    std::mutex mutex;
    int defaultCharset = EASTEUROPE_CHARSET;
    FT_Library library = nullptr;
    TFontCatalogSources sources;
    std::vector<TFontCatalogEntry> catalog;
    // The system's faces came from the list kept between runs, and one of them cannot be opened
    // now: the kept list is damaged (or the font went without its folder changing).
    bool keptList = false;
    bool keptListDamaged = false;
    std::vector<Probe> probes;
    std::unordered_map<std::string, std::vector<int>> familyFaces;  // family key -> ids
    std::unordered_map<int, std::unique_ptr<TSfntFace>> openFaces;
    std::unordered_map<int, TFontMetrics> metrics;
    std::unordered_map<int, int> legacyAverageWidths;
    std::unordered_map<std::uint64_t, std::vector<int>> advances;  // (id, scale) -> by glyph
    // (id, scale) -> ABC widths by glyph; a = kUnknownAbc where not measured yet
    std::unordered_map<std::uint64_t, std::vector<TAbcWidth>> abcs;
    std::vector<std::string> families;  // once listed
    bool familiesListed = false;

    ~Impl() {
        openFaces.clear();
        if (library != nullptr) FT_Done_FreeType(library);
    }

    const Probe& ProbeEntry(int id) {
        Probe& probe = probes[static_cast<size_t>(id)];
        if (probe.done) return probe;
        probe.done = true;
        const TFontCatalogEntry& entry = catalog[static_cast<size_t>(id)];
        if (!entry.trueTypeFormat) return probe;
        try {
            TSfntFace face(library, entry.file, entry.index);
            probe.trueType = face.HasTrueTypeOutlines();
            probe.family = face.FamilyName();
            probe.familyKey = FontNameKey(probe.family);
            if (probe.familyKey.empty()) probe.trueType = false;  // the system cannot name it
            probe.style = face.Style();
        } catch (const FontError&) {
            probe.trueType = false;  // a file FreeType cannot read serves no text
            if (keptList) keptListDamaged = true;
        }
        return probe;
    }

    // A kept list that named a face that cannot be opened is dropped, and the fonts are listed
    // again from the system (which keeps the new list): once, so that a face the new list cannot
    // open either costs nothing more. The faces listed anew join the catalog behind the old ones,
    // so that every face handed out so far keeps its number. True when the list was made again;
    // then whatever was looked up must be looked up again.
    bool ListAgainIfDamaged() {
        if (!keptListDamaged) return false;
        keptList = keptListDamaged = false;
        ::unlink(sources.cacheFile.c_str());
        std::vector<TFontCatalogEntry> fresh = ListFonts(sources);
        std::set<std::pair<std::string, int>> known;
        for (const TFontCatalogEntry& entry : catalog) known.emplace(entry.file, entry.index);
        for (TFontCatalogEntry& entry : fresh) {
            if (known.emplace(entry.file, entry.index).second) catalog.push_back(std::move(entry));
        }
        probes.resize(catalog.size());
        familyFaces.clear();
        families.clear();
        familiesListed = false;
        return true;
    }

    // The TrueType faces whose GDI family is the key, sorted by style, then file.
    const std::vector<int>& FacesOf(const std::string& key) {
        auto found = familyFaces.find(key);
        if (found != familyFaces.end()) return found->second;
        std::vector<int> faces;
        for (size_t i = 0; i < catalog.size(); ++i) {
            const auto& keys = catalog[i].familyKeys;
            if (std::find(keys.begin(), keys.end(), key) == keys.end()) continue;
            const Probe& probe = ProbeEntry(static_cast<int>(i));
            if (probe.trueType && probe.familyKey == key) faces.push_back(static_cast<int>(i));
        }
        std::stable_sort(faces.begin(), faces.end(), [&](int a, int b) {
            const TFaceStyle& sa = probes[static_cast<size_t>(a)].style;
            const TFaceStyle& sb = probes[static_cast<size_t>(b)].style;
            return sa.weight != sb.weight ? sa.weight < sb.weight : sa.italic < sb.italic;
        });
        return familyFaces.emplace(key, std::move(faces)).first->second;
    }

    // Whether fonts of the name exist that have no TrueType outlines (CFF, Type 1, unreadable).
    bool KnownWithoutTrueType(const std::string& key) {
        for (const auto& entry : catalog) {
            const auto& keys = entry.familyKeys;
            if (std::find(keys.begin(), keys.end(), key) != keys.end()) return true;
        }
        return false;
    }

    // The faces a face name stands for, and how the system spells the name: the installed
    // family, else the alias table's first installed stand-in (only listed aliases when
    // listedOnly).
    const std::vector<int>* Resolve(const std::string& name, bool listedOnly, std::string& spelling,
                                    const TFontStandIn** standIn = nullptr) {
        const std::string key = FontNameKey(name);
        if (key.empty()) return nullptr;
        const auto& faces = FacesOf(key);
        if (!faces.empty()) {
            spelling = probes[static_cast<size_t>(faces.front())].family;
            return &faces;
        }
        const TFontAlias* alias = FindFontAlias(key);
        if (alias == nullptr || (listedOnly && !alias->listed)) return nullptr;
        for (const TFontStandIn& candidate : alias->standIns) {
            if (candidate.family == nullptr) break;
            const auto& targetFaces = FacesOf(FontNameKey(candidate.family));
            if (!targetFaces.empty()) {
                spelling = alias->name;
                if (standIn != nullptr) *standIn = &candidate;
                return &targetFaces;
            }
        }
        return nullptr;
    }

    void CheckFace(const TFontFace& face) const {
        if (face.id < 0 || static_cast<size_t>(face.id) >= catalog.size() ||
            catalog[static_cast<size_t>(face.id)].file != face.path)
            throw FontError("The font face was not found by this font service", face.name, face.path);
    }

    TSfntFace& Open(int id) {
        auto& slot = openFaces[id];
        if (!slot) {
            const TFontCatalogEntry& entry = catalog[static_cast<size_t>(id)];
            slot = std::make_unique<TSfntFace>(library, entry.file, entry.index);
        }
        return *slot;
    }

    const TFontMetrics& MetricsOf(int id) {
        auto found = metrics.find(id);
        if (found != metrics.end()) return found->second;
        return metrics.emplace(id, Open(id).Metrics()).first->second;
    }

    // A metric-compatible stand-in measures with the average width of the Windows face it stands
    // for, which the Windows face's OS/2 table holds in the pre-version-3 definition.
    int LegacyAverageWidthOf(int id) {
        auto found = legacyAverageWidths.find(id);
        if (found != legacyAverageWidths.end()) return found->second;
        TSfntFace& face = Open(id);
        const int width = LegacyAverageWidth([&face](char32_t ch) { return face.DesignAdvance(ch); });
        return legacyAverageWidths.emplace(id, width).first->second;
    }

    // The values of one face at one size, by glyph, each `unknown` until measured.
    template <typename T>
    std::vector<T>& SizeCache(std::unordered_map<std::uint64_t, std::vector<T>>& caches, int id, const TFontScale& s,
                              const T& unknown) {
        const std::uint64_t key = static_cast<std::uint64_t>(id) << 32 | static_cast<std::uint64_t>(s.ppemX) << 16 |
                                  static_cast<std::uint64_t>(s.ppemY);
        auto found = caches.find(key);
        if (found == caches.end()) {
            if (caches.size() >= kMaxCachedSizes) caches.clear();
            const auto glyphs = static_cast<size_t>(std::max(0, MetricsOf(id).numGlyphs));
            found = caches.emplace(key, std::vector<T>(glyphs, unknown)).first;
        }
        return found->second;
    }

    static TFontScale Clamped(const TFontScale& scale) {
        return {std::clamp(scale.ppemX, 1, kMaxPixelsPerEm), std::clamp(scale.ppemY, 1, kMaxPixelsPerEm)};
    }
};

namespace {

// "font-catalog" in the programs' runtime folder (the one SpoolgateRuntimeFolder names), private to
// the user; "" when there is none to be had.
std::string CatalogCacheFile() {
    try {
        return PrivateSessionFolder("spoolgate") + "font-catalog";
    } catch (const IoError&) { return {}; }
}

}  // namespace

TSystemFontService::TSystemFontService(TSystemFontServiceOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->defaultCharset = options.defaultCharset;
    if (FT_Init_FreeType(&impl_->library) != 0) {
        impl_->library = nullptr;
        throw FontError("FreeType cannot be started", {});
    }
    // The classic TrueType interpreter (version 35) hints advances as GDI's rasteriser does; the
    // later ones leave them unhinted.
    FT_UInt interpreter = TT_INTERPRETER_VERSION_35;
    FT_Property_Set(impl_->library, "truetype", "interpreter-version", &interpreter);
    impl_->sources = {options.systemFonts, std::move(options.fontDirs),
                      options.systemFonts ? CatalogCacheFile() : std::string()};
    impl_->catalog = ListFonts(impl_->sources, &impl_->keptList);
    impl_->probes.resize(impl_->catalog.size());
}

TSystemFontService::~TSystemFontService() = default;

int TSystemFontService::DefaultCharset() const { return impl_->defaultCharset; }

TFontFace TSystemFontService::FindFace(const TFontRequest& request) {
    std::lock_guard lock(impl_->mutex);
    const std::string& name = request.family;
    if (FontNameKey(name).empty()) throw FontError(Utf8ToAnsi("Není zadáno jméno fontu"), request.family);
    std::string spelling;
    const TFontStandIn* standIn = nullptr;
    const std::vector<int>* faces = impl_->Resolve(name, false, spelling, &standIn);
    if (impl_->ListAgainIfDamaged()) faces = impl_->Resolve(name, false, spelling, &standIn);
    if (faces == nullptr) {
        if (impl_->KnownWithoutTrueType(FontNameKey(name)))
            throw FontError(Format(Utf8ToAnsi("Font [%s] nemá obrysy TrueType").c_str(), request.family),
                            request.family);
        throw FontError(Format(Utf8ToAnsi("Font [%s] není nainstalován").c_str(), request.family), request.family);
    }

    const int weight = request.weight <= 0 ? kNormalWeight : std::min(request.weight, 1000);
    const int id = ChooseFace(*faces, impl_->probes, weight, request.italic);
    const Probe& probe = impl_->probes[static_cast<size_t>(id)];
    const TFontCatalogEntry& entry = impl_->catalog[static_cast<size_t>(id)];

    TFontFace face;
    face.id = id;
    face.name = spelling;
    face.family = probe.family;
    face.path = entry.file;
    face.faceIndex = entry.index;
    face.style = probe.style;
    face.simulatedBold = weight >= kBoldWeightThreshold && !probe.style.Bold();
    face.simulatedItalic = request.italic && !probe.style.italic;
    face.metrics = impl_->MetricsOf(id);
    if (standIn != nullptr && standIn->metricCompatible) {
        const int legacy = impl_->LegacyAverageWidthOf(id);
        if (legacy > 0) face.metrics.avgCharWidth = legacy;
    }
    const int charset = ResolveCharset(request.charset);
    face.charset = FaceSupportsCharset(face.metrics, charset) ? charset : FirstSupportedCharset(face.metrics);
    return face;
}

std::vector<std::string> TSystemFontService::Families() {
    std::lock_guard lock(impl_->mutex);
    for (int listing = 0; listing < 2 && !impl_->familiesListed; ++listing) {
        std::vector<std::string> names;
        std::vector<std::string> keys;
        for (size_t i = 0; i < impl_->catalog.size(); ++i) {
            const Probe& probe = impl_->ProbeEntry(static_cast<int>(i));
            if (probe.trueType && std::find(keys.begin(), keys.end(), probe.familyKey) == keys.end()) {
                keys.push_back(probe.familyKey);
                names.push_back(probe.family);
            }
        }
        for (const auto& alias : FontAliases()) {
            std::string spelling;
            const std::string key = FontNameKey(alias.name);
            if (alias.listed && std::find(keys.begin(), keys.end(), key) == keys.end() &&
                impl_->Resolve(alias.name, true, spelling) != nullptr) {
                keys.push_back(key);
                names.push_back(spelling);
            }
        }
        std::sort(names.begin(), names.end(), FontNameLess);
        impl_->families = std::move(names);
        impl_->familiesListed = !impl_->ListAgainIfDamaged();
    }
    return impl_->families;
}

std::vector<TFaceStyle> TSystemFontService::Styles(const std::string& family) {
    std::lock_guard lock(impl_->mutex);
    std::string spelling;
    const std::vector<int>* faces = impl_->Resolve(family, true, spelling);
    if (impl_->ListAgainIfDamaged()) faces = impl_->Resolve(family, true, spelling);
    std::vector<TFaceStyle> styles;
    if (faces == nullptr) return styles;
    for (int id : *faces) {
        const TFaceStyle& style = impl_->probes[static_cast<size_t>(id)].style;
        if (std::find(styles.begin(), styles.end(), style) == styles.end()) styles.push_back(style);
    }
    return styles;
}

std::uint16_t TSystemFontService::GlyphIndex(const TFontFace& face, char32_t ch) {
    std::lock_guard lock(impl_->mutex);
    impl_->CheckFace(face);
    return impl_->Open(face.id).GlyphIndex(ch);
}

int TSystemFontService::GlyphAdvance(const TFontFace& face, const TFontScale& scale, std::uint16_t glyph) {
    std::lock_guard lock(impl_->mutex);
    impl_->CheckFace(face);
    const TFontScale s = Impl::Clamped(scale);
    std::vector<int>& cache = impl_->SizeCache(impl_->advances, face.id, s, -1);
    if (glyph < cache.size() && cache[glyph] >= 0) return cache[glyph];
    const int advance = impl_->Open(face.id).HintedAdvance(s, glyph);
    if (glyph < cache.size()) cache[glyph] = advance;
    return advance;
}

TAbcWidth TSystemFontService::GlyphAbc(const TFontFace& face, const TFontScale& scale, std::uint16_t glyph) {
    std::lock_guard lock(impl_->mutex);
    impl_->CheckFace(face);
    // Kept like the advances: every PDF measures its fonts' 256 widths at the same size.
    const TFontScale s = Impl::Clamped(scale);
    std::vector<TAbcWidth>& cache = impl_->SizeCache(impl_->abcs, face.id, s, TAbcWidth{kUnknownAbc, 0, 0});
    if (glyph < cache.size() && cache[glyph].a != kUnknownAbc) return cache[glyph];
    const TAbcWidth abc = impl_->Open(face.id).HintedAbc(s, glyph);
    if (glyph < cache.size() && abc.a != kUnknownAbc) cache[glyph] = abc;
    return abc;
}

std::vector<std::uint8_t> TSystemFontService::FontFile(const TFontFace& face) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->CheckFace(face);
    }
    std::ifstream in(face.path, std::ios::binary);
    std::vector<std::uint8_t> bytes;
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) throw IoError(Format("Font file \"%s\" cannot be read", face.path), face.path, errno);
    return bytes;
}

std::optional<std::vector<std::uint8_t>> TSystemFontService::FontTable(const TFontFace& face, std::uint32_t tag) {
    std::lock_guard lock(impl_->mutex);
    impl_->CheckFace(face);
    return impl_->Open(face.id).Table(tag);
}

}  // namespace sg
