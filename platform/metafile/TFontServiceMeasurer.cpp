/*
 * Measures text through the font service and caches the answers at three levels. Faces are found
 * once per name, weight, italic and character set. Each face and size gets a TSized entry holding
 * its metrics and a lazily filled advance cache. A pointer to the last entry serves repeated
 * requests for the same font without any map lookup. Every public call first resolves its font
 * through Sized.
 */
#include "platform/metafile/TFontServiceMeasurer.h"

#include "platform/fonts/IFontService.h"

#include <algorithm>

namespace sg {

namespace {

// The range covers both high and low surrogates, so either half of a pair is found.
bool IsSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

}  // namespace

const TFontFace& TFontServiceMeasurer::Face(const TLogFont& font) {
    // The key leaves out the size, so one face serves every height and width of the font.
    auto key = std::make_tuple(font.FaceName, font.Weight, font.Italic, static_cast<int>(font.CharSet));
    auto it = faces_.find(key);
    if (it == faces_.end())
        it = faces_.emplace(key, service_.FindFace(TFontRequest{font.FaceName, font.Weight, font.Italic, font.CharSet}))
                 .first;
    return it->second;
}

TFontServiceMeasurer::TSized& TFontServiceMeasurer::Sized(const TLogFont& font) {
    // Runs of one font compare the whole TLogFont with the last one asked for and skip the map
    // lookup.
    if (last_ != nullptr && lastFont_ == font) return *last_;
    TSizeKey key{font.FaceName, font.Weight, font.Italic, static_cast<int>(font.CharSet), font.Height, font.Width};
    auto it = sizes_.find(key);
    if (it == sizes_.end()) {
        const TFontFace& face = Face(font);
        // Each entry is held by pointer and its face lives in faces_, which is never cleared, so
        // last_ and Face stay valid while other entries are added.
        auto sized = std::make_unique<TSized>();
        sized->Face = &face;
        sized->Size = TFontSize{font.Height, font.Width};
        sized->Metric = service_.GetTextMetric(face, sized->Size);
        // A value of -1 marks an advance that has not been measured yet.
        sized->Table.fill(-1);
        // Once 64 sizes are cached, all of them are dropped. last_ is reset because it pointed
        // into the cleared entries.
        if (sizes_.size() >= kMaxSizes) {
            sizes_.clear();
            last_ = nullptr;
        }
        it = sizes_.emplace(std::move(key), std::move(sized)).first;
    }
    lastFont_ = font;
    last_ = it->second.get();
    return *last_;
}

int TFontServiceMeasurer::Advance(TSized& sized, char16_t unit) {
    // Units below 0x250 index an array, and the rest go to the hash map.
    if (unit < kTableChars) {
        int& advance = sized.Table[unit];
        if (advance < 0)
            advance = service_.GlyphAdvance(*sized.Face, service_.Scale(*sized.Face, sized.Size),
                                            service_.GlyphIndex(*sized.Face, unit));
        return advance;
    }
    auto it = sized.Others.find(unit);
    if (it == sized.Others.end()) {
        const int advance = service_.GlyphAdvance(*sized.Face, service_.Scale(*sized.Face, sized.Size),
                                                  service_.GlyphIndex(*sized.Face, unit));
        it = sized.Others.emplace(unit, advance).first;
    }
    return it->second;
}

TTextMetric TFontServiceMeasurer::GetTextMetrics(const TLogFont& font) { return Sized(font).Metric; }

std::vector<int> TFontServiceMeasurer::CharAdvances(const TLogFont& font, std::u16string_view text) {
    std::vector<int> advances;
    CharAdvancesInto(font, text, advances);
    return advances;
}

void TFontServiceMeasurer::CharAdvancesInto(const TLogFont& font, std::u16string_view text,
                                            std::vector<int>& advances) {
    TSized& sized = Sized(font);
    // When any surrogate is present, the whole text is measured by the service and the cache is
    // not used.
    if (std::any_of(text.begin(), text.end(), IsSurrogate)) {
        // Pairs are measured as one character: the service knows how.
        advances = service_.CharAdvances(*sized.Face, sized.Size, text);
        return;
    }
    advances.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Measured before: straight from the table.
        const char16_t unit = text[i];
        // An advance already in the table is read here, without the call to Advance.
        const int known = unit < kTableChars ? sized.Table[unit] : -1;
        advances[i] = known >= 0 ? known : Advance(sized, unit);
    }
}

std::optional<TCharacterPlacement> TFontServiceMeasurer::GetCharacterPlacement(const TLogFont& font,
                                                                               std::u16string_view text) {
    const TSized& sized = Sized(font);
    return service_.GetCharacterPlacement(*sized.Face, sized.Size, text);
}

}  // namespace sg
