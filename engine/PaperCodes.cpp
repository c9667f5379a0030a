/*
 * Translates between Windows paper numbers and the PDF writer's page codes by the size of the
 * sheet in points. A paper number's size is read from the trailing size in its media name, and the
 * two sizes count as equal within kTolerancePt points per side. Sizes are compared short side
 * against short side, so orientation never matters. Each lookup scans its table from 1 upward and
 * returns the first size that matches, or 0.
 */
#include "engine/PaperCodes.h"

#include "pdfwriter/document/PDFPageSizes.h"
#include "platform/printing/PaperSizes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

namespace sg {

namespace {

constexpr int kTolerancePt = 3;
constexpr int kHighestPaperNumber = 118;

// The size of a self-describing media name ("iso_a4_210x297mm", "na_letter_8.5x11in") in
// points; nothing when the name does not end in a size.
std::optional<std::pair<int, int>> MediaSizePt(std::string_view media) {
    // The size is the last underscore-separated part: "iso_a4_210x297mm" gives "210x297mm".
    const size_t cut = media.rfind('_');
    if (cut == std::string_view::npos) return std::nullopt;
    std::string_view size = media.substr(cut + 1);
    double perUnit = 0;
    if (size.ends_with("mm")) {
        // Points per millimetre: 210 mm × 72 / 25.4 = 595.3, rounded to 595, and 297 mm gives 842.
        perUnit = 72.0 / 25.4;
    } else if (size.ends_with("in")) {
        perUnit = 72.0;
    } else {
        return std::nullopt;
    }
    size.remove_suffix(2);
    const size_t x = size.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    double width = 0, height = 0;
    const std::string_view w = size.substr(0, x), h = size.substr(x + 1);
    if (std::from_chars(w.data(), w.data() + w.size(), width).ec != std::errc() ||
        std::from_chars(h.data(), h.data() + h.size(), height).ec != std::errc()) {
        return std::nullopt;
    }
    return std::pair{static_cast<int>(std::lround(width * perUnit)), static_cast<int>(std::lround(height * perUnit))};
}

// A difference of up to 3 points, in either direction, counts as the same size.
bool Near(int a, int b) { return std::abs(a - b) <= kTolerancePt; }

}  // namespace

int PdfPageCodeOfSheet(int widthPt, int heightPt) {
    // The shorter side becomes the width, so a landscape sheet finds the same code as a portrait
    // one.
    if (widthPt > heightPt) std::swap(widthPt, heightPt);
    for (int code = 1; code <= kPDFPageSizeCount; ++code) {
        const TPDFPageSize* size = PDFPageSize(code);
        if (Near(size->Width, widthPt) && Near(size->Height, heightPt)) return code;
    }
    return 0;
}

int PdfPageCodeOfPaper(int paper) {
    const auto size = MediaSizePt(MediaForPaperNumber(paper));
    // 0 when the media name ends in no readable size or when no page size is near it.
    return size ? PdfPageCodeOfSheet(size->first, size->second) : 0;
}

int PaperOfPdfPageCode(int pageCode) {
    const TPDFPageSize* size = PDFPageSize(pageCode);
    if (size == nullptr) return 0;
    // Paper numbers run from 1 to kHighestPaperNumber, and the lowest number of a given size wins.
    for (int paper = 1; paper <= kHighestPaperNumber; ++paper) {
        const auto sheet = MediaSizePt(MediaForPaperNumber(paper));
        if (sheet && Near(std::min(sheet->first, sheet->second), size->Width) &&
            Near(std::max(sheet->first, sheet->second), size->Height)) {
            return paper;
        }
    }
    return 0;
}

}  // namespace sg
