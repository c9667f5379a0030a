#include "pdfwriter/TEMWPageTextOutput.h"

#include "pdfwriter/TPDFDocument.h"
#include "pdfwriter/TPDFPage.h"

#include <algorithm>
#include <cmath>

namespace sg {

TEMWPageTextOutput::TEMWPageTextOutput(TPDFPage& page, FontService& service)
    : fonts_(page.Document(), service), text_(page, fonts_) {}

std::vector<int> TEMWPageTextOutput::WholeAdvances(std::span<const double> advances) {
    std::vector<int> whole;
    whole.reserve(advances.size());
    double total = 0;
    double placed = 0;
    for (const double advance : advances) {
        total += advance;
        const double next = std::clamp(std::nearbyint(total), -1e9, 1e9);
        whole.push_back(static_cast<int>(next - placed));
        placed = next;
    }
    return whole;
}

void TEMWPageTextOutput::ExtTextOut(std::string_view text, double x, double y, double angle,
                                    std::span<const double> advances) {
    text_.ExtTextOut(text, x, y, angle, WholeAdvances(advances));
}

void TEMWPageTextOutput::ExtUnicodeTextOut(std::u16string_view text, double x, double y, double angle,
                                           std::span<const double> advances) {
    text_.ExtUnicodeTextOut(text, x, y, angle, WholeAdvances(advances));
}

void TEMWPageTextOutput::ExtGlyphTextOut(std::span<const std::uint16_t> glyphs, double x, double y, double angle,
                                         std::span<const double> advances) {
    text_.ExtGlyphTextOut(glyphs, x, y, angle, WholeAdvances(advances));
}

}  // namespace sg
