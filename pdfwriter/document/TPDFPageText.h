#pragma once

#include "base/drawing/TFontStyles.h"
#include "pdfwriter/document/AdvanceRuns.h"
#include "pdfwriter/fonts/TPDFFont.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sg {

class TPDFFontRegistry;
class TPDFPage;

// The text output of one page: its text state and the operations that put text on it.
//
// Coordinates and advances are device units of the page (1/Resolution inch, Y down), angles
// degrees counterclockwise. Every font is selected at size 1 and the size travels in the text
// matrix. 8-bit text is Windows-1252 for charset 0 and is converted through the code page of
// any other charset; converted and UTF-16 text is split into runs of WinAnsi characters, set in
// the face's simple TrueType font, and other characters, set in its Type0 font. Addresses that
// start with "http://", "ftp://" or "mailto:" become links when the document's AutoCreateURL
// is on and the text is not turned.
//
// Make one per page, after the page; it keeps the page's defaults until told otherwise. It refers
// to the page and to fonts of the document, so it must not outlive the page. Text in a face that
// no TrueType face can stand in for raises TPDFException; the page and the document stay usable.
class TPDFPageText {
public:
    TPDFPageText(TPDFPage& page, TPDFFontRegistry& fonts);

    // Spacing in device units ("Tc", "Tw") and scaling in percent ("Tz"); written when the value
    // differs from the one in force.
    void SetCharacterSpacing(double spacing);
    void SetWordSpacing(double spacing);
    void SetHorizontalScaling(double percent);
    // The font for the next text: face name, style, size in points, Windows charset (1 stands for
    // the system's default charset).
    void SetActiveFont(const std::string& name, TFontStyles style, double size, int charset);
    // Off: a text's Y is the top of its line; on: its baseline.
    void SetTextBaseline(bool on) { baseline_ = on; }

    void TextOut(std::string_view text, double x, double y, double angle);
    void UnicodeTextOut(std::u16string_view text, double x, double y, double angle);
    // With one advance per character (device units), or none (as TextOut).
    void ExtTextOut(std::string_view text, double x, double y, double angle, std::span<const double> advances);
    void ExtUnicodeTextOut(std::u16string_view text, double x, double y, double angle,
                           std::span<const double> advances);
    // Glyph indexes of the face's Type0 font, as text shaping chose them.
    void ExtGlyphTextOut(std::span<const std::uint16_t> glyphs, double x, double y, double angle,
                         std::span<const double> advances);

    // Widths in points with the current font, size and spacing.
    double TextWidth(std::string_view text);
    double UnicodeTextWidth(std::u16string_view text);

    const std::string& FontName() const { return fontName_; }
    const TFontStyles& FontStyle() const { return style_; }
    double FontSize() const { return size_; }
    int Charset() const { return charset_; }

private:
    bool IsAnsiKind(char16_t ch) const;
    TPDFFont& FontFor(TPDFFontMode mode);
    void SelectFont(TPDFFontMode mode);
    void SetCharSpacingRaw(double value);
    void SetRunSpacing(double advance);
    void SetTextMatrix(double angle, double x, double y);
    // "advance 0 Td": the line's start moves on along the text (text space units).
    void MoveLine(double advance);
    double AscentOffset();
    void Position(double x, double y, double angle);
    std::u16string ToUnicode(std::string_view text) const;
    std::u16string Widened(std::string_view text) const;
    void ShowAnsi(std::string text);
    void ShowUnicode(std::u16string text);
    void ShowAnsiAdvances(std::string text, std::span<const double> advances);
    void ShowUnicodeAdvances(std::u16string_view text, std::span<const double> advances);
    void WriteRun(TPDFFontMode mode, std::u16string_view run);
    const std::array<double, 256>& AnsiNaturalWidths(double scale);
    double PlacingTolerance();
    static std::size_t ShownEnd(const TAdvanceRun& run, std::span<const std::uint8_t> blank);
    void MoveToNextRun(const TAdvanceRun& run);
    double WidthOf(double thousandths, int characters, int blanks, bool lastHasWidth) const;
    void DrawTextDecoration(double width);
    void DetectLinks(std::u16string_view text, double x, double y, std::span<const double> advances);

    TPDFPage& page_;
    TPDFFontRegistry& fonts_;
    std::string fontName_ = "Helvetica";
    TFontStyles style_;
    double size_ = 8;
    int charset_ = 0;
    TPDFFontMode mode_ = TPDFFontMode::Ansi;
    TPDFFont* font_ = nullptr;
    TPDFFont* ansiFont_ = nullptr;  // the current name and style in each mode, once looked up
    TPDFFont* unicodeFont_ = nullptr;
    bool baseline_ = false;
    double angle_ = 0;
    double originX_ = 0;  // points
    double originY_ = 0;
    // The start of the text line in force as the file has it (points), for relative moves:
    // known after an upright text matrix in the text object counted by TextObject.
    struct TLine {
        bool Known = false;
        std::uint64_t TextObject = 0;
        double Size = 0;
        double X = 0;
        double Y = 0;
    } line_;
    // Kept between texts so that a line of text costs no allocation.
    std::vector<double> natural_, given_;
    std::vector<std::uint8_t> kind_, blank_;
    std::vector<TAdvanceRun> runs_;
    // The character spacing SetRunSpacing wrote last, for the advance (its bits) and scaling.
    struct TRunSpacing {
        bool Known = false;
        std::uint64_t Advance = 0;
        double Scaling = 0;
        double Value = 0;
    } runSpacing_;
    // The line that selects a font, for the font last selected in each mode.
    struct TSelection {
        const TPDFFont* Font = nullptr;
        std::string Line;
    };
    std::array<TSelection, 2> selections_;
    std::array<double, 256> ansiWidths_{};
    const TPDFFont* ansiWidthsFont_ = nullptr;
    double ansiWidthsScale_ = 0;
};

}  // namespace sg
