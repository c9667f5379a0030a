// The text records of the metafile converter and its choice of font.

#include "pdfwriter/metafile/TEMWParser.h"

#include "base/text/Ansi.h"
#include "pdfwriter/CharsetText.h"
#include "pdfwriter/TPDFException.h"
#include "pdfwriter/document/TPDFDocument.h"
#include "pdfwriter/document/TPDFPage.h"
#include "pdfwriter/metafile/IEMWTextOutput.h"
#include "platform/fonts/IFontService.h"
#include "platform/fonts/MarkComposition.h"
#include "platform/metafile/EmfError.h"
#include "platform/metafile/ITextMeasurer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sg {

using namespace emf;

namespace {

// Copies the face name up to its first NUL, or up to kFaceNameChars code units when the array
// holds no terminator, so a full unterminated name still stops at the array's end.
std::u16string FaceOf(const LogFontW& font) {
    std::u16string face;
    for (int i = 0; i < kFaceNameChars && font.faceName[i] != 0; ++i) face.push_back(font.faceName[i]);
    return face;
}

// Changes only ASCII a–z to upper case and leaves every other byte as it is; SetCurrentFont uses
// it to compare face names without regard to case.
std::string Upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// The font the measurer is asked about, with its sizes multiplied by `magnify`.
TLogFont ToLogFont(const LogFontW& f, int magnify = 1) {
    TLogFont font;
    font.FaceName = Utf16ToAnsi(FaceOf(f));
    // The product is formed in long long so that a large height times 16 cannot overflow int, then
    // clamped to ±1,000,000; for example, height -12 with magnify 16 gives -192.
    font.Height =
        static_cast<int>(std::clamp<long long>(static_cast<long long>(f.height) * magnify, -1000000, 1000000));
    font.Width = static_cast<int>(std::clamp<long long>(static_cast<long long>(f.width) * magnify, -1000000, 1000000));
    font.Escapement = f.escapement;
    font.Orientation = f.orientation;
    font.Weight = f.weight;
    font.Italic = f.italic != 0;
    font.Underline = f.underline != 0;
    font.StrikeOut = f.strikeOut != 0;
    font.CharSet = f.charSet;
    font.PitchAndFamily = f.pitchAndFamily;
    return font;
}

// Both sides must be strictly positive, so a zero-width rectangle and an inverted one (right <
// left) both count as empty.
bool RectNotEmpty(const RectL& r) { return r.right - r.left > 0 && r.bottom - r.top > 0; }

}  // namespace

// Every text record reaches the output through this accessor, so a parser without a text output
// fails on its first text record and not earlier.
IEMWTextOutput& TEMWParser::Text() {
    if (!text_) throw TPDFException("No text output for the page's text");
    return *text_;
}

// ---------------------------------------------------------------- the font

void TEMWParser::SetCurrentFont() {
    // The flag is cleared before the work, and SetClipAfter and SmallTextRecord set it again after
    // each GStateRestore, so the font is written anew after a restore.
    if (!fontChanged_) return;
    fontChanged_ = false;
    TFontStyles style;
    // The threshold is 600, so weight 700 counts as bold and 500 does not.
    style.Bold = font_.weight >= 600;
    style.Italic = font_.italic != 0;
    style.Underline = font_.underline != 0;
    style.StrikeOut = font_.strikeOut != 0;

    const std::string face = Utf16ToAnsi(FaceOf(font_));
    const std::string upper = Upper(face);
    int charset = font_.charSet;
    bool substitute = false;
    // Helvetica with any charset other than ANSI is always substituted, and Wingdings is treated
    // as a symbol font whatever charset the record asked for.
    if (upper == "HELVETICA" && charset != sg::ANSI_CHARSET) substitute = true;
    if (upper == "WINGDINGS") charset = sg::SYMBOL_CHARSET;

    // With no font service, every charset counts as supported, so this check alone never asks for
    // a substitute.
    const auto isTrueType = [&](int set) { return !fonts_ || fonts_->FamilySupportsCharset(face, set); };
    std::string replacement;
    if (!isTrueType(charset)) {
        // An unsupported charset that equals the system's default falls back to DEFAULT_CHARSET
        // when the face supports that; any other unsupported charset marks the face for
        // substitution and asks the service for a family.
        const int systemCharset = fonts_ ? fonts_->DefaultCharset() : sg::EASTEUROPE_CHARSET;
        if (charset == systemCharset && isTrueType(sg::DEFAULT_CHARSET)) {
            charset = sg::DEFAULT_CHARSET;
        } else {
            substitute = true;
            if (fonts_) replacement = fonts_->FamilyForCharset(charset);
        }
    }

    // The size in points, kept as a fraction: whole points would put the engine's condensed
    // and cell-height fonts visibly off-size in their cells.
    const double ppiY = page_.Document().EMFOptions().ReferencePpiY;
    double size;
    // A negative height is the character height without internal leading: -16 at ReferencePpiY 96
    // gives 16·72/96 = 12 pt. A positive height is the cell height, so the measured internal
    // leading is taken off it: height 20 with leading 4 at 96 ppi also gives 12 pt.
    if (font_.height < 0) {
        size = std::fabs(static_cast<double>(font_.height)) * 72.0 / ppiY;
    } else {
        const TTextMetric metrics = measurer_.GetTextMetrics(ToLogFont(font_));
        size = (metrics.height - metrics.internalLeading) * 72.0 / ppiY;
    }
    // The point size then follows the vertical mapping: it is multiplied by the absolute value of
    // yMul_ and by YRatio().
    size *= std::fabs(yMul_) * YRatio();

    std::string name;
    int pageCharset = charset;
    // The choices, in order: the face itself with the page charset set to ANSI; Courier and Times
    // mapped to their New counterparts; the family the service proposed; and otherwise Arial with
    // ANSI.
    if (!substitute) {
        name = face;
        pageCharset = sg::ANSI_CHARSET;
    } else if (upper == "COURIER") {
        name = "Courier New";
    } else if (upper == "TIMES") {
        name = "Times New Roman";
    } else if (!replacement.empty()) {
        name = replacement;
    } else {
        name = "Arial";
        pageCharset = sg::ANSI_CHARSET;
    }
    Text().SetActiveFont(name, style, size, pageCharset);
    // A width of 0 asks for the face's natural width, so 100 % is used without measuring.
    Text().SetHorizontalScaling(font_.width == 0 ? 100 : HorizontalScaling());
}

// Returns the requested width as a percentage of the natural width, from the advance of "A"
// measured at both widths. For example, 160 against 200 gives 80.
double TEMWParser::HorizontalScaling() {
    // Measured at sixteen times the size, so that whole-pixel advances do not decide the ratio.
    constexpr int kMagnify = 16;
    LogFontW natural = font_;
    natural.width = 0;
    const std::vector<int> w1 = measurer_.CharAdvances(ToLogFont(font_, kMagnify), u"A");
    const std::vector<int> w0 = measurer_.CharAdvances(ToLogFont(natural, kMagnify), u"A");
    if (!w0.empty() && !w1.empty() && w0[0] > 0) return 100.0 * w1[0] / w0[0];
    // A face without "A": the average widths tell the same.
    const TTextMetric average = measurer_.GetTextMetrics(ToLogFont(natural, kMagnify));
    // The fallback compares the requested width with the natural average width, both at 16×: width
    // 5 gives 80, and with aveCharWidth 160 the result is 50. If neither measurement gives a
    // positive value, the result is 100.
    if (average.aveCharWidth > 0) return 100.0 * std::abs(font_.width) * kMagnify / average.aveCharWidth;
    return 100;
}

// This is the full cell height of the current font, unmagnified and in logical units;
// bottom-aligned text is moved up by it.
double TEMWParser::TextHeightOfWg() { return measurer_.GetTextMetrics(ToLogFont(font_)).height; }

// ---------------------------------------------------------------- placing

void TEMWParser::CalcPosition(double advance, const PointL& reference, double& x, double& y) {
    // The escapement is in tenths of a degree, so 900 gives an angle a of π/2 radians.
    const int e = font_.escapement;
    const long double a = static_cast<long double>(e) * std::numbers::pi_v<long double> / 1800.0L;
    // When the current position is in use, text starts there. Left and right alignment then move
    // that position forward or backward by the rounded advance along the escapement, clamped to
    // int32. Centred text leaves the position where it was.
    if (updatePosition_) {
        x = position_.x;
        y = position_.y;
        if (hAlign_ == HAlign::Left || hAlign_ == HAlign::Right) {
            const double sign = hAlign_ == HAlign::Left ? 1 : -1;
            double nx = position_.x, ny = position_.y;
            if (e != 0) {
                nx += sign * std::nearbyint(static_cast<double>(std::cos(a) * advance));
                ny -= sign * std::nearbyint(static_cast<double>(std::sin(a) * advance));
            } else {
                nx += sign * std::nearbyint(advance);
            }
            position_ = PointL{static_cast<std::int32_t>(std::clamp(nx, -2147483648.0, 2147483647.0)),
                               static_cast<std::int32_t>(std::clamp(ny, -2147483648.0, 2147483647.0))};
        }
    } else {
        x = reference.x;
        y = reference.y;
    }
    // Unrotated text uses the output's own baseline mode, drops bottom-aligned text by the cell
    // height, and shifts x back by half the advance for centred text or by the whole advance for
    // right-aligned text.
    if (e == 0) {
        if (vAlign_ == VAlign::Baseline) {
            Text().SetTextBaseline(true);
        } else if (vAlign_ == VAlign::Bottom) {
            y -= TextHeightOfWg();
        }
        if (hAlign_ == HAlign::Center) x -= advance / 2;
        if (hAlign_ == HAlign::Right) x -= advance;
    } else if (!(vAlign_ == VAlign::Top && hAlign_ == HAlign::Left)) {
        double h = 0;
        if (vAlign_ != VAlign::Top) {
            const TTextMetric m = measurer_.GetTextMetrics(ToLogFont(font_));
            h = vAlign_ == VAlign::Baseline ? m.ascent : m.height;
        }
        const double w = hAlign_ == HAlign::Center ? advance / 2 : hAlign_ == HAlign::Right ? advance : 0;
        if (h == 0) {
            x -= static_cast<double>(std::cos(a) * w);
            y += static_cast<double>(std::sin(a) * w);
        } else {
            // As a trace, with a = π/2, w = 0 and h = 10: r = 10 and b = π/2, so a − b = 0, and x
            // falls by 10 while y stays put.
            const double r = std::sqrt(w * w + h * h);
            const long double b = std::asin(h / r);
            x -= static_cast<double>(std::cos(a - b) * r);
            y += static_cast<double>(std::sin(a - b) * r);
        }
    }
    // All offsets are computed in logical units, and the result is mapped to page coordinates only
    // here, once.
    x = MapX(x);
    y = MapY(y);
}

// ---------------------------------------------------------------- clipping and background

bool TEMWParser::SetClipBefore(std::uint32_t options, const RectL& rect, bool hasChars) {
    // Both flags are reset first, so a SetClipAfter call after an early return does nothing. Text
    // inside a path gets no clip and no background.
    textClipOpen_ = false;
    hadClip_ = false;
    if (inPath_) return false;
    const bool background = (options & ETO_OPAQUE) != 0 || bkOpaque_;
    if (!(options & ETO_CLIPPED) && !background) return false;
    // The fill tracking is remembered here so that SetClipAfter can give it back after the restore
    // that closes the clip.
    savedFill_ = lastFill_;
    bool fillLater = true;
    // A text clip is opened only for records that have characters. An earlier saved clip is popped
    // first; hadClip_ makes SetClipAfter rebuild it through ReopenClip.
    if ((options & ETO_CLIPPED) && hasChars) {
        if (clipSaved_) {
            hadClip_ = true;
            page_.GStateRestore();
            // The "Q" went back past the clip: what the converter wrote since is undone.
            lastFill_.reset();
            savedFill_.reset();
        }
        page_.GStateSave();
        page_.NewPath();
        // When there is a background, its fill colour is set before the rectangle, so a single
        // path serves as both the clip and the filled background. Otherwise the path is dropped
        // after the clip.
        if (background && RectNotEmpty(rect)) {
            fillLater = false;
            SetBackgroundFill();
        }
        page_.Rectangle(MapX(rect.left), MapY(rect.top), MapX(rect.right), MapY(rect.bottom));
        page_.Clip();
        if (!fillLater) {
            page_.Fill();
        } else {
            page_.NewPath();
        }
        textClipOpen_ = true;
    }
    // This branch is taken when no clip was opened: the background is filled without any
    // graphics-state save around it.
    if (fillLater && background && RectNotEmpty(rect)) {
        SetBackgroundFill();
        page_.NewPath();
        page_.Rectangle(MapX(rect.left), MapY(rect.top), MapX(rect.right), MapY(rect.bottom));
        page_.Fill();
    }
    // True only when a graphics state was saved for the clip, which SetClipAfter must then
    // restore.
    return textClipOpen_;
}

// After the restore, the font is marked stale and the fill tracking goes back to what it was
// before SetClipBefore. An outer clip that SetClipBefore popped is then reinstated.
void TEMWParser::SetClipAfter() {
    if (!textClipOpen_) return;
    textClipOpen_ = false;
    page_.GStateRestore();
    fontChanged_ = true;
    lastFill_ = savedFill_;
    if (hadClip_) ReopenClip();
}

// With a valid clipRect_, the earlier clip is saved and applied again with an empty path. Without
// one, nothing is on the stack any more, so clipSaved_ is cleared.
void TEMWParser::ReopenClip() {
    if (clipRectValid_) {
        page_.GStateSave();
        page_.Rectangle(clipRect_[0], clipRect_[1], clipRect_[2], clipRect_[3]);
        page_.Clip();
        page_.NewPath();
    } else {
        clipSaved_ = false;
    }
    // Back in the state before the earlier clip: write the converter's state again.
    RewriteState();
}

// ---------------------------------------------------------------- the records

std::optional<TCharacterPlacement> TEMWParser::CheckCombine(const std::u16string& text) {
    // Text without a combining mark is never measured. A placement is returned only when the marks
    // actually composed, so that the glyph count differs from the character count, and only when
    // there is one advance per glyph. For example, "e" followed by a combining acute gives 2
    // characters and 1 glyph.
    if (std::none_of(text.begin(), text.end(), IsCombiningMark)) return std::nullopt;
    std::optional<TCharacterPlacement> placed;
    try {
        placed = measurer_.GetCharacterPlacement(ToLogFont(font_), text);
    } catch (const std::exception&) {
        return std::nullopt;  // a face that cannot be placed: the text goes as it is
    }
    if (!placed || placed->Glyphs.size() == text.size() || placed->Advances.size() != placed->Glyphs.size())
        return std::nullopt;
    return placed;
}

void TEMWParser::TextRecord(const emf::TextOut& record) {
    IEMWTextOutput& out = Text();
    // The baseline mode is cleared on every record, because only CalcPosition sets it, for
    // baseline alignment.
    out.SetTextBaseline(false);
    bool glyphs = (record.options & ETO_GLYPH_INDEX) != 0;
    std::size_t n = record.text.size();
    // The clip and background are handled even for empty text, in which case only the background
    // is painted.
    SetClipBefore(record.options, record.rect, n != 0);
    if (n != 0) {
        SetTextFill();
        SetCurrentFont();
        std::u16string_view text = record.text;
        std::span<const std::int32_t> dx = record.dx;
        std::size_t step = (record.options & ETO_PDY) ? 2 : 1;
        // Text with combining marks becomes the glyphs they compose to, with their advances.
        std::optional<TCharacterPlacement> placed;
        // Composition is tried only for wide-character records that are not already glyph indices;
        // a composed result replaces the text, the advances and the step, and switches to glyph
        // output.
        if (record.type == EMR_EXTTEXTOUTW && !glyphs) placed = CheckCombine(record.text);
        std::u16string glyphText;
        if (placed) {
            glyphText.assign(placed->Glyphs.begin(), placed->Glyphs.end());
            text = glyphText;
            n = glyphText.size();
            dx = placed->Advances;
            step = 1;
            glyphs = true;
        }
        // One advance per character; with ETO_PDY the array holds pairs (x, y) per character.
        std::vector<double>& advances = advances_;
        double total = 0;
        if (!dx.empty()) {
            // With ETO_PDY, n characters need 2n entries, so a record with 3 characters and 5
            // values is rejected.
            if (dx.size() < n * step) throw EmfError(record.type, currentOffset_, "fewer advances than characters");
            // Each advance is scaled to page units for the output, while the total stays logical
            // for CalcPosition: dx {10, 12} with scale 0.75 gives advances 7.5 and 9 and a total
            // of 22.
            const double scale = XRatio() * xScale_ * std::fabs(yMul_);
            advances.resize(n);
            // The total stays in logical units: mapping scales it once, with the position. Whole
            // numbers add up exactly in a double as long as no sum passes 2^53, which 2^22 advances
            // of at most 2^31 never do: below that they are added as integers, without the wait
            // of one floating-point addition for the next.
            constexpr std::size_t kExactSums = std::size_t{1} << 22;
            std::int64_t whole = 0;
            for (std::size_t i = 0; i < n; ++i) {
                const std::int32_t advance = dx[i * step];
                if (n < kExactSums) {
                    whole += advance;
                } else {
                    total += advance;
                }
                advances[i] = advance * scale;
            }
            if (n < kExactSums) total = static_cast<double>(whole);
        } else {
            advances.clear();
            // Without advances, the record's rectangle width serves as the extent for alignment: a
            // rectangle from 100 to 250 gives 150.
            total = static_cast<double>(record.rect.right) - record.rect.left;
        }
        double x = 0, y = 0;
        CalcPosition(total, record.reference, x, y);
        // The output takes degrees, so an escapement of 450 becomes 45.
        const double angle = font_.escapement / 10.0;
        if (record.type == EMR_EXTTEXTOUTW) {
            if (glyphs) {
                const std::vector<std::uint16_t> ids(text.begin(), text.end());
                out.ExtGlyphTextOut(ids, x, y, angle, advances);
            } else if (!advances.empty()) {
                out.ExtUnicodeTextOut(text, x, y, angle, advances);
            } else {
                out.UnicodeTextOut(text, x, y, angle);
            }
        } else {
            std::string bytes;
            bytes.reserve(n);
            // Records of 8-bit text keep only the low byte of each code unit.
            for (const char16_t ch : record.text) bytes.push_back(static_cast<char>(ch & 0xFF));
            // The page takes 8-bit text as Windows-1252: bytes of a font with another charset
            // (a Czech 0xE8 is "č", not "è") go as the characters they stand for.
            const int charset = font_.charSet;
            if (charset != sg::ANSI_CHARSET && charset != sg::SYMBOL_CHARSET) {
                const int systemCharset = fonts_ ? fonts_->DefaultCharset() : sg::EASTEUROPE_CHARSET;
                const std::u16string wide = CodePageToUtf16(CharsetToCodePage(charset, systemCharset), bytes);
                // The converted text is used only when every byte became exactly one character, so
                // that it still lines up with the advances; otherwise the raw bytes are sent. The
                // early return still closes the clip.
                if (wide.size() == n) {
                    if (!advances.empty()) {
                        out.ExtUnicodeTextOut(wide, x, y, angle, advances);
                    } else {
                        out.UnicodeTextOut(wide, x, y, angle);
                    }
                    SetClipAfter();
                    return;
                }
            }
            if (!advances.empty()) {
                out.ExtTextOut(bytes, x, y, angle, advances);
            } else {
                out.TextOut(bytes, x, y, angle);
            }
        }
    }
    SetClipAfter();
}

void TEMWParser::SmallTextRecord(const emf::SmallTextOut& record) {
    // Empty text returns before any clip, font or output call is made.
    if (record.text.empty()) return;
    IEMWTextOutput& out = Text();
    out.SetCharacterSpacing(0);
    const bool smallChars = (record.options & ETO_SMALL_CHARS) != 0;
    // This applies the same vertical alignment as CalcPosition without escapement: the baseline
    // mode, or a drop by the cell height for bottom alignment, then mapping.
    const auto placeY = [&] {
        double y = record.point.y;
        if (vAlign_ == VAlign::Baseline) {
            out.SetTextBaseline(true);
        } else if (vAlign_ == VAlign::Bottom) {
            y -= TextHeightOfWg();
        }
        return MapY(y);
    };
    const double angle = font_.escapement / 10.0;
    // Glyph-index text is placed at the point without horizontal alignment or clipping, and with
    // no advances.
    if (record.options & ETO_GLYPH_INDEX) {
        const double y = placeY();
        const double x = MapX(record.point.x);
        SetTextFill();
        SetCurrentFont();
        const std::vector<std::uint16_t> ids(record.text.begin(), record.text.end());
        out.ExtGlyphTextOut(ids, x, y, angle, {});
        return;
    }
    // The extent for horizontal alignment is measured with the current font. For small characters
    // the bytes are first widened through AnsiToUtf16 for measuring, but they are sent to the
    // output as bytes.
    const auto show = [&] {
        const double y = placeY();
        SetTextFill();
        SetCurrentFont();
        std::u16string wide = record.text;
        if (smallChars) wide = AnsiToUtf16(std::string(record.text.begin(), record.text.end()));
        double extent = 0;
        for (const int a : measurer_.CharAdvances(ToLogFont(font_), wide)) extent += a;
        double x = record.point.x;
        if (hAlign_ == HAlign::Center) x -= extent / 2;
        if (hAlign_ == HAlign::Right) x -= extent;
        if (smallChars) {
            std::string bytes;
            for (const char16_t ch : record.text) bytes.push_back(static_cast<char>(ch & 0xFF));
            out.TextOut(bytes, MapX(x), y, angle);
        } else {
            out.UnicodeTextOut(record.text, MapX(x), y, angle);
        }
    };
    // ETO_NO_RECT draws the text with no clip at all.
    if (record.options & ETO_NO_RECT) {
        show();
        return;
    }
    // In all other cases the text is always clipped to bounds and gets no background. After the
    // restore, the fill colour is unknown and is reset, not restored, and a popped outer clip is
    // reopened.
    bool hadClip = false;
    if (clipSaved_) {
        hadClip = true;
        page_.GStateRestore();
        lastFill_.reset();
    }
    page_.GStateSave();
    page_.NewPath();
    const RectL& r = record.bounds;
    page_.Rectangle(MapX(r.left), MapY(r.top), MapX(r.right), MapY(r.bottom));
    page_.Clip();
    page_.NewPath();
    show();
    page_.GStateRestore();
    fontChanged_ = true;
    lastFill_.reset();
    if (hadClip) ReopenClip();
}

}  // namespace sg
