#pragma once

#include "pdfwriter/document/TPDFFontRegistry.h"
#include "pdfwriter/document/TPDFPageText.h"
#include "pdfwriter/metafile/IEMWTextOutput.h"

namespace sg {

class IFontService;
class TPDFPage;

// The metafile converter's text going to a page's text output (fonts of the document, text
// operators, links).
//
// Advances go through as the fractions the converter made of them (a 96 dpi advance of 9 pixels
// is 6.75 units at 72 units per inch): rounding them would move characters by up to half a unit,
// and where a word switches between a face's two fonts such a gap reads as a word break.
class TEMWPageTextOutput : public IEMWTextOutput {
public:
    // The service must outlive the output.
    TEMWPageTextOutput(TPDFPage& page, IFontService& service);

    void SetCharacterSpacing(double spacing) override { text_.SetCharacterSpacing(spacing); }
    void SetWordSpacing(double spacing) override { text_.SetWordSpacing(spacing); }
    void SetHorizontalScaling(double percent) override { text_.SetHorizontalScaling(percent); }
    void SetActiveFont(const std::string& name, TFontStyles style, double size, int charset) override {
        text_.SetActiveFont(name, style, size, charset);
    }
    void SetTextBaseline(bool on) override { text_.SetTextBaseline(on); }
    void TextOut(std::string_view text, double x, double y, double angle) override { text_.TextOut(text, x, y, angle); }
    void UnicodeTextOut(std::u16string_view text, double x, double y, double angle) override {
        text_.UnicodeTextOut(text, x, y, angle);
    }
    void ExtTextOut(std::string_view text, double x, double y, double angle,
                    std::span<const double> advances) override {
        text_.ExtTextOut(text, x, y, angle, advances);
    }
    void ExtUnicodeTextOut(std::u16string_view text, double x, double y, double angle,
                           std::span<const double> advances) override {
        text_.ExtUnicodeTextOut(text, x, y, angle, advances);
    }
    void ExtGlyphTextOut(std::span<const std::uint16_t> glyphs, double x, double y, double angle,
                         std::span<const double> advances) override {
        text_.ExtGlyphTextOut(glyphs, x, y, angle, advances);
    }

private:
    TPDFFontRegistry fonts_;
    TPDFPageText text_;
};

}  // namespace sg
