#pragma once

#include "platform/fonts/TFontMetrics.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sg {

// The one source of font answers for the engine, the metafile recorder and the PDF writer: which
// face serves a face name, its metrics, glyphs and font data. The answers are the ones GDI gives
// for the same font, so that every measurement in the system agrees. Only faces with TrueType
// outlines ('glyf') serve.
//
// The virtual part is what a font library must answer; the rest is built on it and is the same
// for every service. Tests substitute a fake with fixed metrics.
class IFontService {
public:
    virtual ~IFontService() = default;

    // The charset that DEFAULT_CHARSET (1) stands for: a setting, 238 by default.
    virtual int DefaultCharset() const = 0;

    // The face for a face name, weight and slant: the installed family of that name, else the
    // family the alias table gives for a Windows name. Of the family's faces, the one with the
    // slant and the bold class (weight 600 up) asked for wins, then the nearest weight; a style
    // the family lacks is marked simulated. Throws FontError when the name is neither installed
    // nor an alias of an installed family, or when the family has no TrueType outlines.
    virtual TFontFace FindFace(const TFontRequest& request) = 0;

    // Every face name that counts as an installed TrueType face (the installed families and the
    // listed aliases whose stand-in is installed), sorted without regard to case.
    virtual std::vector<std::string> Families() = 0;
    // The styles installed under such a face name; empty when it is not one.
    virtual std::vector<TFaceStyle> Styles(const std::string& family) = 0;

    // The glyph of a Unicode character; 0 (.notdef) when the face has none.
    virtual std::uint16_t GlyphIndex(const TFontFace& face, char32_t ch) = 0;
    // The hinted advance of a glyph in whole pixels.
    virtual int GlyphAdvance(const TFontFace& face, const TFontScale& scale, std::uint16_t glyph) = 0;
    // The hinted ABC widths of a glyph in whole pixels.
    virtual TAbcWidth GlyphAbc(const TFontFace& face, const TFontScale& scale, std::uint16_t glyph) = 0;

    // The font file's bytes, for embedding.
    virtual std::vector<std::uint8_t> FontFile(const TFontFace& face) = 0;
    // One sfnt table of the face ('glyf', 'cmap' ...); nullopt when the face has none.
    virtual std::optional<std::vector<std::uint8_t>> FontTable(const TFontFace& face, std::uint32_t tag) = 0;

    // DEFAULT_CHARSET resolved to the system's default charset; other charsets unchanged.
    int ResolveCharset(int charset) const;

    TFontScale Scale(const TFontFace& face, const TFontSize& size) const;
    TTextMetric GetTextMetric(const TFontFace& face, const TFontSize& size) const;
    TOutlineTextMetric GetOutlineTextMetric(const TFontFace& face, const TFontSize& size) const;

    // The advance of every UTF-16 code unit of a text, as an EMR_EXTTEXTOUTW's Dx array holds
    // them: a surrogate pair's advance goes to its first unit, 0 to the second.
    std::vector<int> CharAdvances(const TFontFace& face, const TFontSize& size, std::u16string_view text);
    // GetCharacterPlacement with diacritics handled: a character followed by combining marks
    // (U+0300 to U+036F) becomes the glyph of the character they compose to, as long as the
    // face has that glyph; marks that do not compose keep glyphs of their own.
    TCharacterPlacement GetCharacterPlacement(const TFontFace& face, const TFontSize& size, std::u16string_view text);
    // GetTextExtentPoint32: the sum of the advances and the cell height.
    TTextExtent GetTextExtent(const TFontFace& face, const TFontSize& size, std::u16string_view text);
    TAbcWidth GetCharAbc(const TFontFace& face, const TFontSize& size, char32_t ch);

    // Whether the face name is an installed TrueType face that serves the charset.
    bool FamilySupportsCharset(const std::string& family, int charset);
    // The first installed TrueType face name (in Families() order) whose regular face serves the
    // charset; empty when none does.
    std::string FamilyForCharset(int charset);

    // An sfnt table tag from its four characters: SfntTag("glyf").
    static constexpr std::uint32_t SfntTag(const char (&tag)[5]) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(tag[0])) << 24 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(tag[1])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(tag[2])) << 8 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(tag[3]));
    }

protected:
    IFontService() = default;
    IFontService(const IFontService&) = default;
    IFontService& operator=(const IFontService&) = default;
};

}  // namespace sg
