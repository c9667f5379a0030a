/*
 * Turns text calls into text operators on a TPDFPage, caching the text object, the spacing, the
 * font and the line position so each operator is written only when its value changes. Fonts are
 * selected at size 1 and the size rides in the text matrix, so line moves and advances are in
 * units of the font size. 8-bit text in charset 0 goes through the ANSI font; other text is split
 * into runs that alternate between the ANSI and Unicode fonts. With given advances, the text is
 * cut by SplitAdvanceRuns into pieces, each written with its own character spacing and an optional
 * line move. Underline and strikeout are drawn as filled bands, and upright text can add link
 * annotations.
 */
#include "pdfwriter/document/TPDFPageText.h"

#include "pdfwriter/CharsetText.h"
#include "pdfwriter/NumberFormat.h"
#include "pdfwriter/PDFLiteral.h"
#include "pdfwriter/TPDFException.h"
#include "pdfwriter/document/AdvanceRuns.h"
#include "pdfwriter/document/TPDFDocument.h"
#include "pdfwriter/document/TPDFFontRegistry.h"
#include "pdfwriter/document/TPDFPage.h"
#include "pdfwriter/document/TextLinks.h"
#include "pdfwriter/fonts/WinAnsiCodes.h"
#include "platform/fonts/IFontService.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace sg {
namespace {

double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// Turns no-break spaces into plain blanks; ShowAnsi applies this only to fonts that are not
// standard.
void BlankNoBreakSpaces(std::string& text) {
    for (char& c : text) {
        if (static_cast<unsigned char>(c) == 0xA0) c = ' ';
    }
}

void BlankNoBreakSpaces(std::u16string& text) {
    for (char16_t& ch : text) {
        if (ch == 0xA0) ch = u' ';
    }
}

}  // namespace

TPDFPageText::TPDFPageText(TPDFPage& page, TPDFFontRegistry& fonts) : page_(page), fonts_(fonts) {}

// ---------------------------------------------------------------- state

void TPDFPageText::SetCharacterSpacing(double spacing) { SetCharSpacingRaw(page_.PointLength(spacing)); }

// The value is in text-space points. A value equal to the one cached for the current graphics
// state writes nothing; otherwise the operator opens a text object if none is open.
void TPDFPageText::SetCharSpacingRaw(double value) {
    TPDFTextSpacing& current = page_.TextSpacing();
    if (value == current.CharSpacing) return;
    page_.BeginText();
    current.CharSpacing = value;
    page_.Content().Number(value, true);
    page_.Content().Operator("Tc");
}

// A stretch's spacing is what each character advances beyond its natural (scaled) width. PDF
// scales "Tc" by the horizontal scaling just as it scales the glyphs' widths, so the value
// written is that advance over the scaling; written as it is, every character of a condensed or
// widened line would fall short of its cell, and the line would drift off its grid. A scaling of
// 0 leaves nothing to place (every advance is 0): no spacing then.
void TPDFPageText::SetRunSpacing(double advance) {
    // The pieces of a stretch share its spacing: worked out once for them.
    const double scaling = page_.TextSpacing().HorizontalScaling;
    // The advance is compared by its bits, so the cache hits only for the identical double. An
    // advance of 0.02 at scaling 80 writes 0.02 / 0.8 = 0.025.
    const auto bits = std::bit_cast<std::uint64_t>(advance);
    if (!runSpacing_.Known || bits != runSpacing_.Advance || scaling != runSpacing_.Scaling) {
        const double scale = scaling / 100.0;
        runSpacing_ = {true, bits, scaling, scale == 0 ? 0 : advance / scale};
    }
    SetCharSpacingRaw(runSpacing_.Value);
}

void TPDFPageText::SetWordSpacing(double spacing) {
    // Device units to points, cached per graphics state like "Tc".
    const double value = page_.PointLength(spacing);
    TPDFTextSpacing& current = page_.TextSpacing();
    if (value == current.WordSpacing) return;
    page_.BeginText();
    current.WordSpacing = value;
    page_.Content().Number(value);
    page_.Content().Operator("Tw");
}

void TPDFPageText::SetHorizontalScaling(double percent) {
    TPDFTextSpacing& current = page_.TextSpacing();
    // The value is a percentage, 100 being no scaling, cached per graphics state.
    if (percent == current.HorizontalScaling) return;
    page_.BeginText();
    current.HorizontalScaling = percent;
    page_.Content().Number(percent);
    page_.Content().Operator("Tz");
}

void TPDFPageText::SetActiveFont(const std::string& name, TFontStyles style, double size, int charset) {
    // Any change of name, style or size drops both cached fonts and returns to ANSI mode. The
    // page's font-changed flag then forces the next SelectFont to write "Tf".
    if (name != fontName_ || !(style == style_) || size != size_) {
        fontName_ = name;
        style_ = style;
        size_ = size;
        page_.SetFontChanged(true);
        mode_ = TPDFFontMode::Ansi;
        ansiFont_ = nullptr;
        unicodeFont_ = nullptr;
    }
    // The charset is resolved on every call, even when the font stays the same.
    charset_ = fonts_.Service().ResolveCharset(charset);
}

TPDFFont& TPDFPageText::FontFor(TPDFFontMode mode) {
    // One cached pointer per mode, filled from the registry the first time each mode is needed
    // after SetActiveFont.
    TPDFFont*& cached = mode == TPDFFontMode::Ansi ? ansiFont_ : unicodeFont_;
    if (!cached) cached = &fonts_.FindFont(fontName_, style_, mode);
    return *cached;
}

void TPDFPageText::SelectFont(TPDFFontMode mode) {
    // Nothing is written while the page still has this font in force and the mode is unchanged.
    if (!page_.FontChanged() && mode == mode_ && font_) return;
    page_.BeginText();
    TPDFFont& font = FontFor(mode);
    page_.UseFont(font);
    // Czech text changes fonts every few characters: each font's "/Name 1 Tf" line is made once.
    TSelection& selection = selections_[mode == TPDFFontMode::Ansi ? 0 : 1];
    if (selection.Font != &font) {
        selection.Font = &font;
        // The font is selected at size 1: the size goes into the text matrix instead, which is why
        // the line moves below are divided by size_.
        selection.Line = "/" + font.ResourceName() + " 1 Tf\r\n";
    }
    page_.Content().Raw(selection.Line);
    // Ties the selection to the current graphics-state depth, so a "Q" below it marks the font as
    // changed.
    page_.NoteFontSelected();
    font_ = &font;
    mode_ = mode;
}

void TPDFPageText::SetTextMatrix(double angle, double x, double y) {
    page_.BeginText();
    TPDFContent& content = page_.Content();
    angle_ = angle;
    originX_ = x;
    originY_ = y;
    // The "Td" shortcut needs an upright matrix, the same text object (each "BT" resets the line
    // matrix) and the same size, because "Td" offsets are scaled by the matrix in force.
    if (angle == 0 && line_.Known && line_.TextObject == page_.TextObjects() && line_.Size == size_) {
        // Upright text at the size in force, in the same text object: a move of the line's start
        // from the last one lands where the matrix would (to a ten-thousandth of a point), in
        // half the bytes. The line's start follows what the file says, so nothing adds up.
        const double dx = WrittenFloat((WrittenFloat(x, false) - line_.X) / size_, true);
        // Both the new position and the step are rounded as they are written. With a last start x
        // of 100, a new x of 112 and size 12, dx = 1, and line_.X becomes 112 just as the file has
        // it.
        const double dy = WrittenFloat((WrittenFloat(y, false) - line_.Y) / size_, true);
        content.Number(dx, true);
        content.Number(dy, true);
        content.Operator("Td");
        // Keeps line_ equal to what a reader adds up from the written numbers, so rounding never
        // builds up over many moves.
        line_.X += dx * size_;
        line_.Y += dy * size_;
        return;
    }
    // The general case: a rotation by angle scaled by the font size, with the origin at (x, y) in
    // points.
    const double c = std::cos(Radians(angle));
    const double n = std::sin(Radians(angle));
    const double s = size_;
    content.Number(c * s);
    content.Number(s * n);
    content.Number(-s * n);
    content.Number(c * s);
    content.Number(x);
    content.Number(y);
    content.Operator("Tm");
    // Afterwards the shortcut is allowed only for an upright matrix whose written size equals
    // size_ exactly; the start is kept as written.
    line_ = {angle == 0 && c * s == WrittenFloat(c * s, false), page_.TextObjects(), s, WrittenFloat(x, false),
             WrittenFloat(y, false)};
}

void TPDFPageText::MoveLine(double advance) {
    // The advance is in units of the font size along the line; line_.X follows it in points, from
    // the value as written.
    page_.Content().Number(advance, true);
    page_.Content().Operator("0 Td");
    line_.X += WrittenFloat(advance, true) * size_;
}

double TPDFPageText::AscentOffset() {
    // In baseline mode y is already the baseline. Otherwise the ascent, in thousandths of the
    // size, is the drop from top to baseline: an ascent of 905 at size 12 gives 10.86 points.
    if (baseline_) return 0;
    // The ANSI font is used when nothing is selected or the page has lost its font; otherwise the
    // last selected font is used, which may be the Unicode one.
    const TPDFFont& font = page_.FontChanged() || !font_ ? FontFor(TPDFFontMode::Ansi) : *font_;
    return font.Ascent() * size_ / 1000.0;
}

void TPDFPageText::Position(double x, double y, double angle) {
    const double h = AscentOffset();
    const double xp = page_.PointX(x);
    const double yp = page_.PointY(y);
    // Moves from the top down to the baseline along the text's own down direction. At 90 degrees,
    // sin is 1 and cos is 0, so the origin moves h to the right and y stays.
    if (angle != 0) {
        SetTextMatrix(angle, xp + h * std::sin(Radians(angle)), yp - h * std::cos(Radians(angle)));
    } else {
        SetTextMatrix(angle, xp, yp - h);
    }
}

bool TPDFPageText::IsAnsiKind(char16_t ch) const { return IsANSICode(ch); }

std::u16string TPDFPageText::ToUnicode(std::string_view text) const {
    std::u16string converted = CodePageToUtf16(CharsetToCodePage(charset_, fonts_.Service().DefaultCharset()), text);
    // A non-empty text that converts to nothing is an error rather than showing nothing.
    if (converted.empty() && !text.empty()) throw TPDFException("Cannot convert text to unicode");
    return converted;
}

// 8-bit text as UTF-16 whatever its charset: Windows-1252 for charset 0.
std::u16string TPDFPageText::Widened(std::string_view text) const {
    if (charset_ != 0) return ToUnicode(text);
    std::u16string wide;
    wide.reserve(text.size());
    // Each byte maps to one UTF-16 unit, so positions line up with per-byte advances in
    // DetectLinks.
    for (const char c : text) wide.push_back(ByteToANSIUNICODE(static_cast<std::uint8_t>(c)));
    return wide;
}

// ---------------------------------------------------------------- widths

double TPDFPageText::WidthOf(double thousandths, int characters, int blanks, bool lastHasWidth) const {
    const TPDFTextSpacing& spacing = page_.TextSpacing();
    // The result is in points: the thousandths sum times size over 1000, scaled, plus positive
    // word spacing per counted blank and positive character spacing per character (one fewer when
    // the last has no width). Sum 1500 at size 10 gives 15; scaling 50 makes 7.5; "Tc" 1 over 3
    // characters adds 3, giving 10.5.
    if (spacing.HorizontalScaling == 0 || characters == 0) return 0;
    double width = thousandths * size_ / 1000.0;
    if (spacing.HorizontalScaling != 100) width *= spacing.HorizontalScaling / 100.0;
    if (spacing.WordSpacing > 0) width += spacing.WordSpacing * blanks;
    if (spacing.CharSpacing > 0) width += spacing.CharSpacing * (lastHasWidth ? characters : characters - 1);
    return width;
}

double TPDFPageText::TextWidth(std::string_view text) {
    if (text.empty()) return 0;
    if (charset_ != 0) return UnicodeTextWidth(ToUnicode(text));
    TPDFFont& font = FontFor(TPDFFontMode::Ansi);
    double sum = 0;
    int blanks = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto code = static_cast<std::uint8_t>(text[i]);
        sum += font.CharWidth(code);
        // A trailing blank does not count toward word spacing.
        if (code == ' ' && i + 1 < text.size()) ++blanks;
    }
    // Character spacing counts the last character only if it has a width.
    const bool lastHasWidth = font.CharWidth(static_cast<std::uint8_t>(text.back())) != 0;
    return WidthOf(sum, static_cast<int>(text.size()), blanks, lastHasWidth);
}

double TPDFPageText::UnicodeTextWidth(std::u16string_view text) {
    if (text.empty()) return 0;
    double sum = 0;
    int blanks = 0;
    int last = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A no-break space is measured as a blank, just as it is shown.
        const char16_t ch = text[i] == 0xA0 ? u' ' : text[i];
        // Each character is measured in the font it would be shown with.
        last = IsAnsiKind(ch) ? FontFor(TPDFFontMode::Ansi).CharWidth(ANSIUNICODEToByte(ch))
                              : FontFor(TPDFFontMode::Unicode).UnicodeWidth(ch);
        sum += last;
        if (ch == u' ' && i + 1 < text.size()) ++blanks;
    }
    return WidthOf(sum, static_cast<int>(text.size()), blanks, last != 0);
}

// ---------------------------------------------------------------- showing text

void TPDFPageText::TextOut(std::string_view text, double x, double y, double angle) {
    if (text.empty()) return;
    Position(x, y, angle);
    ShowAnsi(std::string(text));
    // Links are searched only in upright text, only when the document asks, and in the text
    // widened byte for byte.
    if (angle == 0 && page_.Document().AutoCreateURL()) DetectLinks(Widened(text), x, y, {});
}

void TPDFPageText::UnicodeTextOut(std::u16string_view text, double x, double y, double angle) {
    if (text.empty()) return;
    Position(x, y, angle);
    ShowUnicode(std::u16string(text));
    if (angle == 0 && page_.Document().AutoCreateURL()) DetectLinks(text, x, y, {});
}

void TPDFPageText::ExtTextOut(std::string_view text, double x, double y, double angle,
                              std::span<const double> advances) {
    // No advances means a plain TextOut; this is checked before the empty-text test.
    if (advances.empty()) {
        TextOut(text, x, y, angle);
        return;
    }
    if (text.empty()) return;
    // Every byte needs an advance, and extra advances are ignored.
    if (advances.size() < text.size()) throw TPDFException("Too few advances for the text");
    Position(x, y, angle);
    // Neutral scaling and spacing, so the advances alone place each character; each is written
    // only if it differs from the cache.
    SetHorizontalScaling(100);
    SetWordSpacing(0);
    SetCharacterSpacing(0);
    if (charset_ == 0) {
        ShowAnsiAdvances(std::string(text), advances);
    } else {
        ShowUnicodeAdvances(ToUnicode(text), advances);
    }
    if (angle == 0 && page_.Document().AutoCreateURL()) DetectLinks(Widened(text), x, y, advances);
}

void TPDFPageText::ExtUnicodeTextOut(std::u16string_view text, double x, double y, double angle,
                                     std::span<const double> advances) {
    if (advances.empty()) {
        UnicodeTextOut(text, x, y, angle);
        return;
    }
    if (text.empty()) return;
    if (advances.size() < text.size()) throw TPDFException("Too few advances for the text");
    Position(x, y, angle);
    // Unlike ExtTextOut, the scaling in force is kept; ShowUnicodeAdvances folds it into the
    // natural widths.
    ShowUnicodeAdvances(text, advances);
    if (angle == 0 && page_.Document().AutoCreateURL()) DetectLinks(text, x, y, advances);
}

void TPDFPageText::ShowAnsi(std::string text) {
    for (char& c : text) {
        // Control bytes below 32 are shown as blanks.
        if (static_cast<unsigned char>(c) < 32) c = ' ';
    }
    // A non-zero charset is converted and shown through the Unicode path, which also draws the
    // decoration.
    if (charset_ != 0) {
        ShowUnicode(ToUnicode(text));
        return;
    }
    SelectFont(TPDFFontMode::Ansi);
    // Standard fonts keep the 0xA0 byte.
    if (!font_->IsStandard()) BlankNoBreakSpaces(text);
    font_->MarkUsedChars(text);
    page_.Content().Literal(text);
    page_.Content().Operator(" Tj");
    // The decoration width is measured from the text after blanking.
    if (style_.Underline || style_.StrikeOut) DrawTextDecoration(TextWidth(text));
}

void TPDFPageText::WriteRun(TPDFFontMode mode, std::u16string_view run) {
    // The run and its operator go straight into room made at the end of the content.
    static constexpr std::string_view kShow = " Tj\r\n";
    TPDFContent& content = page_.Content();
    if (mode == TPDFFontMode::Ansi) {
        // One pass: each character becomes its WinAnsi byte (a control character or a no-break
        // space a blank), is gathered as used, and goes into the literal string with the
        // backslash it may take.
        TUsedCodes used;
        // Reserves the worst case: every byte escaped to two, both parentheses and the show
        // operator. Shorten then trims the content back to the last byte written.
        char* out = content.Extend(2 * run.size() + 2 + kShow.size());
        *out++ = '(';
        for (const char16_t ch : run) {
            std::uint8_t b = ch == 0xA0 ? ' ' : ANSIUNICODEToByte(ch);
            if (b < 32) b = ' ';
            used.Add(b);
            if (const char escaped = PDFLiteralEscape(b)) {
                *out++ = '\\';
                *out++ = escaped;
            } else {
                *out++ = static_cast<char>(b);
            }
        }
        *out++ = ')';
        content.Shorten(std::copy(kShow.begin(), kShow.end(), out));
        // The used codes are gathered in one set and passed to the font once per run.
        font_->MarkUsed(used);
    } else {
        // Four hex digits per character; the code written is whatever the font's UseChar returns
        // for that character.
        char* out = content.Extend(4 * run.size() + 2 + kShow.size());
        *out++ = '<';
        for (const char16_t ch : run) out = WriteWordHex(out, font_->UseChar(ch));
        *out++ = '>';
        content.Shorten(std::copy(kShow.begin(), kShow.end(), out));
    }
}

void TPDFPageText::ShowUnicode(std::u16string text) {
    if (text.empty()) return;
    BlankNoBreakSpaces(text);
    std::size_t start = 0;
    while (start < text.size()) {
        // Cuts the text into maximal runs of one kind: "aЖb" gives three runs, ANSI, Unicode and
        // ANSI, each preceded by SelectFont.
        const bool ansi = IsAnsiKind(text[start]);
        std::size_t end = start + 1;
        while (end < text.size() && IsAnsiKind(text[end]) == ansi) ++end;
        SelectFont(ansi ? TPDFFontMode::Ansi : TPDFFontMode::Unicode);
        // mode_ is the mode SelectFont has just set.
        WriteRun(mode_, std::u16string_view(text).substr(start, end - start));
        start = end;
    }
    if (style_.Underline || style_.StrikeOut) DrawTextDecoration(UnicodeTextWidth(text));
}

void TPDFPageText::ShowAnsiAdvances(std::string text, std::span<const double> advances) {
    SelectFont(TPDFFontMode::Ansi);
    if (!font_->IsStandard()) BlankNoBreakSpaces(text);
    font_->MarkUsedChars(text);
    TPDFContent& content = page_.Content();
    double total = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Device units to points, then to units of the font size: 16 units at k 1.333 is 12
        // points, which at size 12 is a move of 1.
        const double advance = page_.PointLength(advances[i]) / size_;
        total += advance;
        // Each byte gets its own "Tj" and then a "Td". "Td" moves from the line start, not from
        // where "Tj" ended, so the glyph widths play no part in placement.
        content.Literal(std::string_view(text).substr(i, 1));
        content.Raw(" Tj ");
        MoveLine(advance);
    }
    // The decoration width is the sum of the given advances, in points.
    if (style_.Underline || style_.StrikeOut) DrawTextDecoration(total * size_);
}

void TPDFPageText::ShowUnicodeAdvances(std::u16string_view text, std::span<const double> advances) {
    if (advances.size() < text.size()) throw TPDFException("Too few advances for the text");
    // Word spacing is zeroed; character spacing is set per piece below.
    SetWordSpacing(0);
    const double scale = page_.TextSpacing().HorizontalScaling;
    const std::size_t n = text.size();
    // The scratch arrays are members reused across calls and resized to the text.
    natural_.resize(n);
    given_.resize(n);
    kind_.resize(n);
    blank_.resize(n);
    const double scaling = scale / 100.0;
    const std::array<double, 256>* ansiWidths = nullptr;
    TPDFFont* unicodeFont = nullptr;
    // Text is drawn in cells of one or two widths: an advance with the bits of the one before
    // gives what that one gave.
    bool known = false;
    std::uint64_t lastAdvance = 0;
    double lastGiven = 0;
    const char16_t* const chars = text.data();
    double* const natural = natural_.data();
    double* const given = given_.data();
    std::uint8_t* const kind = kind_.data();
    std::uint8_t* const blank = blank_.data();
    for (std::size_t i = 0; i < n; ++i) {
        // A no-break space is a blank (WriteRun writes it as one).
        const char16_t ch = chars[i] == 0xA0 ? u' ' : chars[i];
        const bool ansi = IsAnsiKind(ch);
        if (ansi) {
            // ANSI widths come from a 256-entry table that is rebuilt only when the font or the
            // scaling changes.
            if (!ansiWidths) ansiWidths = &AnsiNaturalWidths(scale);
            natural[i] = (*ansiWidths)[ANSIUNICODEToByte(ch)];
        } else {
            if (!unicodeFont) unicodeFont = &FontFor(TPDFFontMode::Unicode);
            double width = unicodeFont->UnicodeWidth(ch) / 1000.0;
            // Natural widths are in units of the font size, with the horizontal scaling applied,
            // matching the given advances.
            if (scale != 100) width *= scaling;
            natural[i] = width;
        }
        // An advance with the same bits as the one before reuses its converted value.
        if (const auto bits = std::bit_cast<std::uint64_t>(advances[i]); !known || bits != lastAdvance) {
            known = true;
            lastAdvance = bits;
            lastGiven = page_.PointLength(advances[i]) / size_;
        }
        given[i] = lastGiven;
        kind[i] = ansi ? 1 : 0;
        blank[i] = ch == u' ' ? 1 : 0;
    }
    // runs_ is filled from the natural and given widths, the kinds, the blanks and the tolerance.
    // Each piece is then written with its font, with its spacing if it has one, and followed by a
    // move if it moves.
    SplitAdvanceRuns(natural_, given_, kind_, blank_, PlacingTolerance(), runs_);
    for (const TAdvanceRun& run : runs_) {
        const std::size_t end = ShownEnd(run, blank_);
        if (end > run.Start) {
            // A piece's font is chosen by the kind of its first character.
            SelectFont(kind_[run.Start] ? TPDFFontMode::Ansi : TPDFFontMode::Unicode);
            if (run.HasSpacing) SetRunSpacing(run.Spacing);
            WriteRun(mode_, std::u16string_view(text).substr(run.Start, end - run.Start));
        }
        MoveToNextRun(run);
    }
    if (style_.Underline || style_.StrikeOut) {
        double total = 0;
        for (std::size_t i = 0; i < n; ++i) total += given[i];
        DrawTextDecoration(total * size_);
    }
}

// The natural widths of the 256 bytes in the current ANSI font at the scaling, in text space:
// worked out once per font and scaling, as each character would work out its own.
const std::array<double, 256>& TPDFPageText::AnsiNaturalWidths(double scale) {
    TPDFFont& font = FontFor(TPDFFontMode::Ansi);
    // The cache key is the font pointer and the scaling; a change in either rebuilds all 256
    // entries.
    if (ansiWidthsFont_ != &font || ansiWidthsScale_ != scale) {
        for (int code = 0; code < 256; ++code) {
            double natural = font.CharWidth(static_cast<std::uint8_t>(code)) / 1000.0;
            if (scale != 100) natural *= scale / 100.0;
            ansiWidths_[static_cast<std::size_t>(code)] = natural;
        }
        ansiWidthsFont_ = &font;
        ansiWidthsScale_ = scale;
    }
    return ansiWidths_;
}

// How far, in text space, even character spacing may place a character from its given place:
// a twentieth of the font size, and never less than one device unit, the unit the given
// advances were rounded to.
double TPDFPageText::PlacingTolerance() { return std::max(0.05, page_.PointLength(1) / size_) + 1e-9; }

// Where a piece's shown characters end: blanks at the end of a piece that moves on show nothing
// and place nothing (the move sets where the next piece starts), so they are not written.
std::size_t TPDFPageText::ShownEnd(const TAdvanceRun& run, std::span<const std::uint8_t> blank) {
    std::size_t end = run.End;
    // Only a moving piece drops its trailing blanks: "ab  " in a piece that moves shows "ab".
    if (run.Moves) {
        while (end > run.Start && blank[end - 1]) --end;
    }
    return end;
}

void TPDFPageText::MoveToNextRun(const TAdvanceRun& run) {
    // A piece that does not move leaves the text position where its "Tj" ended, and the next piece
    // follows from there.
    if (run.Moves) MoveLine(run.Given);
}

void TPDFPageText::ExtGlyphTextOut(std::span<const std::uint16_t> glyphs, double x, double y, double angle,
                                   std::span<const double> advances) {
    if (glyphs.empty()) return;
    // Advances, when given, must cover every glyph.
    if (!advances.empty() && advances.size() < glyphs.size()) throw TPDFException("Too few advances for the text");
    Position(x, y, angle);
    // Glyph ids are always shown through the Unicode font, four hex digits each.
    SelectFont(TPDFFontMode::Unicode);
    const std::size_t n = glyphs.size();
    const auto show = [&](std::size_t start, std::size_t end) {
        std::string hex = "<";
        for (std::size_t i = start; i < end; ++i) {
            font_->UseGlyph(glyphs[i]);
            AppendWordHex(hex, glyphs[i]);
        }
        hex += ">";
        page_.Content().Raw(hex);
        page_.Content().Operator(" Tj");
    };
    double width = 0;
    // Without advances, a single "Tj" shows everything and the width is measured from the glyph
    // widths, as TextWidth measures characters.
    if (advances.empty()) {
        show(0, n);
        double sum = 0;
        int blanks = 0;
        for (std::size_t i = 0; i < n; ++i) {
            sum += font_->GlyphWidth(glyphs[i]);
            if (font_->GlyphIsBlank(glyphs[i]) && i + 1 < n) ++blanks;
        }
        width = WidthOf(sum, static_cast<int>(n), blanks, font_->GlyphWidth(glyphs.back()) != 0);
    } else {
        const double scale = page_.TextSpacing().HorizontalScaling;
        std::vector<double> natural(n);
        std::vector<double> given(n);
        // All kinds are 0, since every glyph is in the Unicode font that is already selected.
        const std::vector<std::uint8_t> kind(n, 0);
        std::vector<std::uint8_t> blank(n);
        for (std::size_t i = 0; i < n; ++i) {
            blank[i] = font_->GlyphIsBlank(glyphs[i]) ? 1 : 0;
            natural[i] = font_->GlyphWidth(glyphs[i]) / 1000.0 * (scale != 100 ? scale / 100.0 : 1.0);
            given[i] = page_.PointLength(advances[i]) / size_;
            // width adds up the given advances in points for the decoration.
            width += given[i] * size_;
        }
        for (const TAdvanceRun& run : SplitAdvanceRuns(natural, given, kind, blank, PlacingTolerance())) {
            const std::size_t end = ShownEnd(run, blank);
            if (end > run.Start) {
                if (run.HasSpacing) SetRunSpacing(run.Spacing);
                show(run.Start, end);
            }
            MoveToNextRun(run);
        }
    }
    if (style_.Underline || style_.StrikeOut) DrawTextDecoration(width);
}

// ---------------------------------------------------------------- decoration and links

void TPDFPageText::DrawTextDecoration(double width) {
    const double s = size_;
    struct Band {
        double offset;
        double height;
    };
    std::vector<Band> bands;
    // The underline has offset -0.05s and a negative height, so it spans 0.05s to 0.1s below the
    // baseline: 0.6 to 1.2 points at size 12. The strikeout rises from s/4, spanning 3 to 3.6
    // points at size 12.
    if (style_.Underline) bands.push_back({-0.05 * s, -0.05 * s});
    if (style_.StrikeOut) bands.push_back({s / 4, 0.05 * s});
    // Path operators need the text object closed.
    page_.EndText();
    TPDFContent& content = page_.Content();
    for (const Band& band : bands) {
        if (angle_ == 0) {
            // originX_ and originY_ are the baseline origin in points that SetTextMatrix recorded.
            content.Number(originX_);
            content.Number(originY_ + band.offset);
            content.Number(width);
            content.Number(band.height);
            content.Operator("re");
        } else {
            const double c = std::cos(Radians(angle_));
            const double n = std::sin(Radians(angle_));
            // For rotated text, the band's corners in text space are rotated about the origin and
            // drawn as a closed polygon.
            const double corners[5][2] = {{0, band.offset},
                                          {width, band.offset},
                                          {width, band.offset + band.height},
                                          {0, band.offset + band.height},
                                          {0, band.offset}};
            for (int i = 0; i < 5; ++i) {
                content.Number(originX_ + corners[i][0] * c - corners[i][1] * n);
                content.Number(originY_ + corners[i][0] * n + corners[i][1] * c);
                content.Operator(i == 0 ? "m" : "l");
            }
        }
        // Each band is filled with the current fill colour.
        content.Operator("f");
    }
}

void TPDFPageText::DetectLinks(std::u16string_view text, double x, double y, std::span<const double> advances) {
    // Link edges are in device units: x, y and the advances already are, while widths measured in
    // points are multiplied by k.
    const double k = page_.Scale();
    for (const TTextLink& link : FindTextLinks(text)) {
        double before = 0;
        double width = 0;
        // When there are enough advances, the link's offset and width are sums of them; the text
        // given here has one unit per advance.
        if (advances.size() >= text.size()) {
            for (std::size_t i = 0; i < link.Start; ++i) before += advances[i];
            for (std::size_t i = link.Start; i < link.Start + link.Length; ++i) width += advances[i];
        } else {
            before = UnicodeTextWidth(text.substr(0, link.Start)) * k;
            width = UnicodeTextWidth(text.substr(link.Start, link.Length)) * k;
        }
        // Edges are rounded to whole device units.
        const double left = std::nearbyint(x + before);
        const double right = std::nearbyint(x + before + width);
        double top = y;
        double bottom = y;
        // In baseline mode y is the baseline and the link reaches one font size above it (size 12
        // at k 1.333 puts the top 16 units higher). Otherwise y is the top and the link reaches
        // down to the baseline.
        if (baseline_) {
            top = y - size_ * k;
        } else {
            bottom = y + AscentOffset() * k;
        }
        page_.AddLink(left, std::nearbyint(top), right, std::nearbyint(bottom),
                      LinkUri(text.substr(link.Start, link.Length)));
    }
}

}  // namespace sg
