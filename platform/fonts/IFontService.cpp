/*
 * Builds the shared half of the font service on its virtual queries. Each size-taking call first
 * turns the LOGFONT size into pixels per em through Scale, then asks the derived service for glyph
 * indices, hinted advances or ABC widths at that scale. Text is walked as UTF-16, with a surrogate
 * pair read as one character. Charset questions resolve DEFAULT_CHARSET through DefaultCharset
 * before testing a face, and a failed face lookup counts as no support.
 */
#include "platform/fonts/IFontService.h"

#include "platform/fonts/FontCharsets.h"
#include "platform/fonts/FontError.h"
#include "platform/fonts/GdiFontMetrics.h"
#include "platform/fonts/MarkComposition.h"

namespace sg {

namespace {

// The character at text[i], a surrogate pair read as one; moves i past it. A lone surrogate is a
// character of its own (it has no glyph, so it measures as .notdef).
char32_t NextChar(std::u16string_view text, size_t& i) {
    const char32_t hi = text[i];
    // A high surrogate pairs only when a low surrogate follows it. For example, D83D DE00 gives
    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (hi >= 0xD800 && hi <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        i += 2;
        return 0x10000 + ((hi - 0xD800) << 10) + (text[i - 1] - 0xDC00);
    }
    ++i;
    return hi;
}

// Walks a UTF-16 text character by character: calls f(character, units) for each, where units is
// 2 for a surrogate pair and 1 otherwise.
template <typename F>
void ForEachChar(std::u16string_view text, F&& f) {
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        const char32_t ch = NextChar(text, i);
        f(ch, static_cast<int>(i - start));
    }
}

}  // namespace

int IFontService::ResolveCharset(int charset) const { return charset == DEFAULT_CHARSET ? DefaultCharset() : charset; }

TFontScale IFontService::Scale(const TFontFace& face, const TFontSize& size) const {
    return ScaleForSize(face.metrics, size);
}

TTextMetric IFontService::GetTextMetric(const TFontFace& face, const TFontSize& size) const {
    return MakeTextMetric(face, Scale(face, size));
}

TOutlineTextMetric IFontService::GetOutlineTextMetric(const TFontFace& face, const TFontSize& size) const {
    return MakeOutlineTextMetric(face, Scale(face, size));
}

std::vector<int> IFontService::CharAdvances(const TFontFace& face, const TFontSize& size, std::u16string_view text) {
    const TFontScale scale = Scale(face, size);
    std::vector<int> advances;
    advances.reserve(text.size());
    // A surrogate pair pushes its advance and then a 0, so the result holds exactly one entry per
    // code unit and its size equals text.size().
    ForEachChar(text, [&](char32_t ch, int units) {
        advances.push_back(GlyphAdvance(face, scale, GlyphIndex(face, ch)));
        if (units == 2) advances.push_back(0);
    });
    return advances;
}

TCharacterPlacement IFontService::GetCharacterPlacement(const TFontFace& face, const TFontSize& size,
                                                        std::u16string_view text) {
    const TFontScale scale = Scale(face, size);
    TCharacterPlacement placement;
    for (std::size_t i = 0; i < text.size();) {
        char32_t ch = NextChar(text, i);
        // Marks compose one by one while the face has the character they make.
        while (ch <= 0xFFFF && i < text.size() && IsCombiningMark(text[i])) {
            const char16_t composed = ComposeMark(static_cast<char16_t>(ch), text[i]);
            // Breaking leaves i on the mark, so the next outer round places that mark as a glyph
            // of its own.
            if (composed == 0 || GlyphIndex(face, composed) == 0) break;
            ch = composed;
            ++i;
        }
        const std::uint16_t glyph = GlyphIndex(face, ch);
        placement.Glyphs.push_back(glyph);
        placement.Advances.push_back(GlyphAdvance(face, scale, glyph));
    }
    return placement;
}

TTextExtent IFontService::GetTextExtent(const TFontFace& face, const TFontSize& size, std::u16string_view text) {
    TTextExtent extent;
    // The 0 given to a low surrogate adds nothing, so each pair counts once.
    for (int advance : CharAdvances(face, size, text)) extent.cx += advance;
    // cy is the cell height whatever the text; an empty text gives cx 0 with the full height.
    extent.cy = GetTextMetric(face, size).height;
    return extent;
}

TAbcWidth IFontService::GetCharAbc(const TFontFace& face, const TFontSize& size, char32_t ch) {
    return GlyphAbc(face, Scale(face, size), GlyphIndex(face, ch));
}

bool IFontService::FamilySupportsCharset(const std::string& family, int charset) {
    // Only installed face names get as far as FindFace. A FontError from FindFace, such as a
    // family with no TrueType outlines, answers false.
    if (Styles(family).empty()) return false;
    try {
        return FaceSupportsCharset(FindFace({family}).metrics, ResolveCharset(charset));
    } catch (const FontError&) { return false; }
}

std::string IFontService::FamilyForCharset(int charset) {
    // FamilySupportsCharset looks each name up with a default request (normal weight, upright), so
    // it is the regular face that is tested.
    for (const auto& family : Families())
        if (FamilySupportsCharset(family, charset)) return family;
    return {};
}

}  // namespace sg
