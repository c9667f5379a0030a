#pragma once

#include "base/drawing/TFontStyles.h"
#include "pdfwriter/fonts/TPDFFontResource.h"
#include "pdfwriter/fonts/TTTFData.h"
#include "pdfwriter/fonts/TTrueTypeFont.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace sg {

class IFontService;
struct TFontFace;

// How a font takes text: 8-bit WinAnsi bytes, or glyph indexes of the whole face (Type0).
enum class TPDFFontMode { Ansi, Unicode };

// The codes of 8-bit text, gathered for TPDFFont::MarkUsed as four words of bits. Each code's bit
// is or'ed into all four words (into three as nothing), so that adding waits for no store and
// guesses no branch: a line of text adds every code it shows.
class TUsedCodes {
public:
    void Add(std::uint8_t code) {
        const std::uint64_t bit = std::uint64_t{1} << (code & 63);
        const unsigned quarter = code >> 6;
        w0_ |= quarter == 0 ? bit : 0;
        w1_ |= quarter == 1 ? bit : 0;
        w2_ |= quarter == 2 ? bit : 0;
        w3_ |= quarter == 3 ? bit : 0;
    }
    // The words, codes 0 to 63 first.
    std::array<std::uint64_t, 4> Words() const { return {w0_, w1_, w2_, w3_}; }

private:
    std::uint64_t w0_ = 0, w1_ = 0, w2_ = 0, w3_ = 0;
};

// One font of a document: a standard font (no program), a simple TrueType font with WinAnsi
// encoding whose program is a subset of the characters used, or a Type0 font (Identity-H, glyph
// indexes as CIDs) with a ToUnicode map. Metrics are in 1/1000 em.
class TPDFFont : public TPDFFontResource {
public:
    // Standard font 0..13 (see TStandardFontMetrics.h), resource name "F" + index.
    static std::unique_ptr<TPDFFont> MakeStandard(int index);
    // A TrueType font of an installed face, measured at once at 1000 units per em. Throws
    // FontError, FontFormatError or IoError when the face cannot serve.
    static std::unique_ptr<TPDFFont> MakeTrueType(std::string resourceName, IFontService& service,
                                                  const TFontFace& face, std::string name, TFontStyles style,
                                                  TPDFFontMode mode, bool embed, bool symbolic);

    bool IsStandard() const { return standardIndex_ >= 0; }
    int StandardIndex() const { return standardIndex_; }
    const std::string& Name() const { return name_; }
    const TFontStyles& Style() const { return style_; }
    TPDFFontMode Mode() const { return mode_; }
    bool Embed() const { return embed_; }
    bool Symbolic() const { return symbolic_; }

    // The ascent that places text by its top: the standard table value, else the text-metric one.
    int Ascent() const;
    // The width of a byte (standard and 8-bit fonts).
    int CharWidth(std::uint8_t code) const;
    // The width of a character and of a glyph (Type0 fonts; 0 for the others).
    int UnicodeWidth(char16_t ch) const;
    int GlyphWidth(std::uint16_t glyph) const;
    // The glyph of a character, recorded as used: glyph 0 (the missing-character glyph) when
    // the face has none.
    std::uint16_t UseChar(char16_t ch);
    // A glyph chosen directly, recorded as used; false for an index the face does not have.
    bool UseGlyph(std::uint16_t glyph);
    // Whether the glyph draws the space character.
    bool GlyphIsBlank(std::uint16_t glyph) const;
    // 8-bit TrueType fonts: records the bytes, or the codes gathered, as used. Nothing for the
    // other kinds.
    void MarkUsedChars(std::string_view bytes);
    void MarkUsed(const TUsedCodes& codes);

    // The face name as a PDF name: characters outside printable ASCII and the delimiters as
    // "#xx" (a blank as "#20"), then "#20Bold" and "#20Italic" as the style has them.
    std::string FontName() const;

    // Writes the font's objects (only ever called for a used font).
    void Save(TPDFDocument& document) override;

private:
    explicit TPDFFont(std::string resourceName) : TPDFFontResource(std::move(resourceName)) {}
    void LoadMetrics(IFontService& service, const TFontFace& face);
    void SaveStandard(TPDFDocument& document);
    void SaveAnsi(TPDFDocument& document);
    void SaveType0(TPDFDocument& document);
    int WriteDescriptor(TPDFDocument& document, const std::string& fontName, int programNumber) const;
    int Flags() const;

    int standardIndex_ = -1;
    std::string name_;
    TFontStyles style_;
    TPDFFontMode mode_ = TPDFFontMode::Ansi;
    bool embed_ = true;
    bool symbolic_ = false;
    bool wholeFile_ = false;  // a private (".TMP") face is embedded whole

    int textAscent_ = 0;
    int textDescent_ = 0;
    bool fixedPitch_ = false;
    int outlineAscent_ = 0;
    int outlineDescent_ = 0;
    double italicAngle_ = 0;  // degrees
    std::array<int, 4> fontBox_{};

    std::array<std::uint16_t, 256> widths_{};
    std::bitset<256> usedCodes_;
    int firstUsed_ = 255;
    int lastUsed_ = 0;
    std::optional<TTrueTypeFont> program_;  // 8-bit fonts
    std::unique_ptr<TTTFData> data_;        // Type0 fonts
};

// Six capital letters that tell one embedded program from another, made from its bytes.
std::string SubsetTag(const std::vector<std::uint8_t>& program);

}  // namespace sg
