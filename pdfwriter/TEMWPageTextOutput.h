#pragma once

#include "pdfwriter/TEMWTextOutput.h"
#include "pdfwriter/TPDFFontRegistry.h"
#include "pdfwriter/TPDFPageText.h"

#include <vector>

namespace sg {

class FontService;
class TPDFPage;

// The metafile converter's text going to a page's text output (fonts of the document, text
// operators, links).
//
// The page's text output takes whole device units for advances, while the converter's advances
// are fractions (a 96 dpi advance of 9 pixels is 6.75 units at 72 units per inch). Each advance
// is therefore rounded at its running total: every character lands within half a unit of where
// it was drawn, and no error piles up along a line.
class TEMWPageTextOutput : public TEMWTextOutput {
public:
    // The service must outlive the output.
    TEMWPageTextOutput(TPDFPage& page, FontService& service);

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
    void ExtTextOut(std::string_view text, double x, double y, double angle, std::span<const double> advances) override;
    void ExtUnicodeTextOut(std::u16string_view text, double x, double y, double angle,
                           std::span<const double> advances) override;
    void ExtGlyphTextOut(std::span<const std::uint16_t> glyphs, double x, double y, double angle,
                         std::span<const double> advances) override;

    // Whole units whose running totals are the rounded running totals of the advances.
    static std::vector<int> WholeAdvances(std::span<const double> advances);

private:
    TPDFFontRegistry fonts_;
    TPDFPageText text_;
};

}  // namespace sg
