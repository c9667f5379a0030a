#pragma once

#include "platform/fonts/TFontMetrics.h"
#include "platform/metafile/ITextMeasurer.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>

namespace sg {

class IFontService;

// Text measurements from the font service, so that what a canvas records (advances, cells)
// agrees with what the engine and the PDF writer measure. Faces found for a LOGFONT are kept, and
// for each face and size its metrics and the advances asked for so far: a page of text asks the
// service once per font and character, not once per character printed.
// A face the service cannot find throws FontError.
class TFontServiceMeasurer : public ITextMeasurer {
public:
    // The service must outlive the measurer.
    explicit TFontServiceMeasurer(IFontService& service) : service_(service) {}

    TTextMetric GetTextMetrics(const TLogFont& font) override;
    std::vector<int> CharAdvances(const TLogFont& font, std::u16string_view text) override;
    void CharAdvancesInto(const TLogFont& font, std::u16string_view text, std::vector<int>& advances) override;
    std::optional<TCharacterPlacement> GetCharacterPlacement(const TLogFont& font, std::u16string_view text) override;

private:
    using TFaceKey = std::tuple<std::string, int, bool, int>;
    using TSizeKey = std::tuple<std::string, int, bool, int, int, int>;

    // The code units below this have their advance in a table; the others in a map.
    static constexpr std::size_t kTableChars = 0x250;
    // Sizes kept at most; a document with more starts the cache over.
    static constexpr std::size_t kMaxSizes = 64;

    // One face at one size.
    struct TSized {
        const TFontFace* Face = nullptr;
        TFontSize Size;
        TTextMetric Metric;
        std::array<int, kTableChars> Table;
        std::unordered_map<char16_t, int> Others;
    };

    const TFontFace& Face(const TLogFont& font);
    TSized& Sized(const TLogFont& font);
    int Advance(TSized& sized, char16_t unit);

    IFontService& service_;
    std::map<TFaceKey, TFontFace> faces_;
    std::map<TSizeKey, std::unique_ptr<TSized>> sizes_;
    // The font asked for last and its entry: text comes in runs of one font.
    TLogFont lastFont_;
    TSized* last_ = nullptr;
};

}  // namespace sg
