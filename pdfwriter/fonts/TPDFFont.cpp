/*
 * Creates and describes the fonts a PDF page refers to. A standard font is chosen by index, takes
 * its metrics from a built-in table and is never embedded. A system TrueType face takes its
 * metrics from the font service. In Ansi mode the face's program and 256 widths are kept on the
 * font, and used byte codes are collected. In Unicode mode a TTTFData holding the program answers
 * for widths and glyphs. The file also spells the font's PDF name and derives a six-letter subset
 * tag from a program.
 */
#include "pdfwriter/fonts/TPDFFont.h"

#include "base/text/GStrUtils.h"
#include "pdfwriter/fonts/TStandardFontMetrics.h"
#include "pdfwriter/fonts/WinAnsiCodes.h"
#include "pdfwriter/streams/Md5.h"
#include "platform/fonts/IFontService.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace sg {

std::unique_ptr<TPDFFont> TPDFFont::MakeStandard(int index) {
    const TStandardFontMetrics& metrics = GetStandardFontMetrics(index);
    // The resource name is "F" followed by the index, e.g. "F3" for index 3.
    std::unique_ptr<TPDFFont> font(new TPDFFont("F" + std::to_string(index)));
    font->standardIndex_ = index;
    font->name_ = metrics.baseFont;
    font->embed_ = false;
    return font;
}

std::unique_ptr<TPDFFont> TPDFFont::MakeTrueType(std::string resourceName, IFontService& service, const TFontFace& face,
                                                 std::string name, TFontStyles style, TPDFFontMode mode, bool embed,
                                                 bool symbolic) {
    std::unique_ptr<TPDFFont> font(new TPDFFont(std::move(resourceName)));
    font->name_ = std::move(name);
    font->style_ = style;
    font->mode_ = mode;
    font->embed_ = embed;
    font->symbolic_ = symbolic;
    // A name containing ".TMP" in any case sets wholeFile_.
    font->wholeFile_ = SUpper(font->name_).find(".TMP") != std::string::npos;
    font->LoadMetrics(service, face);
    return font;
}

void TPDFFont::LoadMetrics(IFontService& service, const TFontFace& face) {
    const TFontSize em{-1000, 0};
    const TOutlineTextMetric otm = service.GetOutlineTextMetric(face, em);
    textAscent_ = otm.textMetric.ascent;
    textDescent_ = otm.textMetric.descent;
    fixedPitch_ = otm.textMetric.fixedPitch;
    outlineAscent_ = otm.ascent;
    outlineDescent_ = otm.descent;
    // The service gives the angle in tenths of a degree, so -120 becomes -12.0.
    italicAngle_ = otm.italicAngle / 10.0;
    for (int i = 0; i < 4; ++i) fontBox_[static_cast<std::size_t>(i)] = otm.fontBox[i];

    // The program is read (and checked) now, so that a damaged face is refused before any text
    // is set in it rather than when the document is already being finished.
    TTrueTypeFont program = TTrueTypeFont::FromFile(face.path, face.faceIndex);
    if (mode_ == TPDFFontMode::Unicode) {
        // In Unicode mode widths_ stays unfilled, and widths come from data_ instead.
        data_ = std::make_unique<TTTFData>(std::move(program), name_, static_cast<std::uint8_t>(face.charset), style_);
        return;
    }
    program_ = std::move(program);
    for (int code = 0; code < 256; ++code) {
        const char32_t ch = ByteToANSIUNICODE(static_cast<std::uint8_t>(code));
        const int width = service.GetCharAbc(face, em, ch).Advance();
        // Each code's width is taken through its Windows-1252 character and clamped to the 16-bit
        // range.
        widths_[static_cast<std::size_t>(code)] = static_cast<std::uint16_t>(std::clamp(width, 0, 0xFFFF));
    }
    // A fixed-pitch face gets the width of code 0 for all 256 codes.
    if (fixedPitch_) widths_.fill(widths_[0]);
}

int TPDFFont::Ascent() const {
    return IsStandard() ? GetStandardFontMetrics(standardIndex_).positionAscent : textAscent_;
}

int TPDFFont::CharWidth(std::uint8_t code) const {
    if (IsStandard()) return GetStandardFontMetrics(standardIndex_).widths[code];
    if (data_) return UnicodeWidth(ByteToANSIUNICODE(code));
    return widths_[code];
}

int TPDFFont::UnicodeWidth(char16_t ch) const { return data_ ? data_->GetWidth(ch) : 0; }

int TPDFFont::GlyphWidth(std::uint16_t glyph) const { return data_ ? data_->GlyphWidth(glyph) : 0; }

std::uint16_t TPDFFont::UseChar(char16_t ch) { return data_ ? data_->GetGlyph(ch) : 0; }

bool TPDFFont::UseGlyph(std::uint16_t glyph) {
    // The answer is false when there is no Unicode data or the font lacks the glyph.
    if (!data_ || glyph >= data_->Font().NumGlyphs()) return false;
    data_->UseGlyph(glyph);
    return true;
}

bool TPDFFont::GlyphIsBlank(std::uint16_t glyph) const {
    if (!data_) return false;
    const auto entry = data_->FindByGlyph(glyph);
    // A glyph counts as blank only when its entry is the space character.
    return entry && entry->code == 0x20;
}

void TPDFFont::MarkUsedChars(std::string_view bytes) {
    TUsedCodes codes;
    for (const char c : bytes) codes.Add(static_cast<std::uint8_t>(c));
    MarkUsed(codes);
}

void TPDFFont::MarkUsed(const TUsedCodes& codes) {
    // Only Ansi TrueType fonts collect used codes; all other fonts return at once.
    if (IsStandard() || mode_ != TPDFFontMode::Ansi) return;
    const std::array<std::uint64_t, 4> words = codes.Words();
    for (int w = 0; w < 4; ++w) {
        const std::uint64_t word = words[static_cast<std::size_t>(w)];
        if (word == 0) continue;
        // Bit b of word w stands for code w × 64 + b. A word 1 holding only bit 1 makes both the
        // first and the last used code 65.
        firstUsed_ = std::min(firstUsed_, w * 64 + std::countr_zero(word));
        lastUsed_ = std::max(lastUsed_, w * 64 + 63 - std::countl_zero(word));
        usedCodes_ |= std::bitset<256>(word) << (w * 64);
    }
}

std::string TPDFFont::FontName() const {
    static const char* const kDigits = "0123456789ABCDEF";
    std::string out;
    for (const char c : name_) {
        const auto b = static_cast<unsigned char>(c);
        // Bytes outside 0x21 to 0x7E, the name delimiters and '#' itself become '#' and two hex
        // digits. A space gives #20, so "Foo Bar" becomes "Foo#20Bar".
        const bool plain = b > 0x20 && b < 0x7F && std::string_view("()<>[]{}/%#").find(c) == std::string_view::npos;
        if (plain) {
            out += c;
        } else {
            out += '#';
            out += kDigits[b >> 4];
            out += kDigits[b & 15];
        }
    }
    // The style is appended after an escaped space, e.g. "Foo#20Bold".
    if (style_.Bold) out += "#20Bold";
    if (style_.Italic) out += "#20Italic";
    return out;
}

std::string SubsetTag(const std::vector<std::uint8_t>& program) {
    const TMD5Digest digest = xCalcMD5(program.data(), program.size());
    std::string tag;
    // Each of the first six digest bytes, taken modulo 26, gives one capital letter; byte 27
    // becomes 'B'. The same program always gives the same tag.
    for (int i = 0; i < 6; ++i) tag += static_cast<char>('A' + digest[static_cast<std::size_t>(i)] % 26);
    return tag;
}

}  // namespace sg
