/*
 * Gives TCanvas its non-virtual helpers: text widths summed from CharAdvances, cell-by-cell text
 * drawn through TextOut, and a stack of tool sets that SaveDC and RestoreDC implementations push
 * and pop by GDI's level rules.
 */
#include "platform/metafile/TCanvas.h"

#include "base/Format.h"
#include "base/SpoolgateError.h"

#include <numeric>
#include <stdexcept>

namespace sg {

int TCanvas::TextWidth(std::string_view text) {
    std::vector<int> advances = CharAdvances(text);
    return std::accumulate(advances.begin(), advances.end(), 0);
}

void TCanvas::TextOutCells(int y, std::string_view text, std::span<const int> cellLefts) {
    // A mismatch throws before anything is drawn, so a short cell list is never read past its end.
    if (cellLefts.size() != text.size()) throw std::invalid_argument("one cell for each character of the text");
    for (std::size_t i = 0; i < text.size(); ++i) TextOut(cellLefts[i], y, text.substr(i, 1));
}

int TCanvas::TextHeight(std::string_view) { return GetTextMetrics().height; }

int TCanvas::PushTools() {
    savedTools_.push_back(tools_);
    return static_cast<int>(savedTools_.size());
}

int TCanvas::RestoreTarget(int level) const {
    long long depth = static_cast<long long>(savedTools_.size());
    // Worked: with three saved states, level -1 gives 3 and -3 gives 1, while -4 gives 0 and is
    // refused.
    long long target = level < 0 ? depth + level + 1 : level;
    if (level == 0 || target < 1 || target > depth)
        throw SpoolgateError(Format("RestoreDC(%d): no state is saved at that level", level));
    return static_cast<int>(target);
}

void TCanvas::PopTools(int level) {
    int target = RestoreTarget(level);
    tools_ = savedTools_[static_cast<std::size_t>(target - 1)];
    // The restored entry is dropped as well, so the next push reuses that level.
    savedTools_.resize(static_cast<std::size_t>(target - 1));
}

}  // namespace sg
