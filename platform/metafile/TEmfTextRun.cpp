#include "platform/metafile/TEmfTextRun.h"

#include <algorithm>
#include <cmath>

namespace sg {

namespace {

// A gap wider than this many average characters starts a new record instead of blanks.
constexpr long long kMaxBlanks = 256;
constexpr std::size_t kLineRoom = 160;

}  // namespace

TEmfTextRun::TEmfTextRun(emf::PointL reference, std::u16string_view text, std::span<const int> advances, TFont font)
    : reference_(reference), font_(font) {
    // Room for a line of a wide report, so that a run grows without copying.
    text_.reserve(kLineRoom);
    advances_.reserve(kLineRoom);
    Add(text, advances);
}

void TEmfTextRun::Add(std::u16string_view text, std::span<const int> advances) {
    text_.append(text);
    for (int a : advances) {
        advances_.push_back(a);
        width_ += a;
    }
}

bool TEmfTextRun::Append(int x, int y, std::u16string_view text, std::span<const int> advances) {
    if (y != reference_.y || text_.empty()) return false;
    if (text.empty()) return true;
    const long long lastAdvance = advances_.back();
    const long long lastStart = reference_.x + width_ - lastAdvance;
    const long long step = x - lastStart;
    if (step <= 0) return false;
    const long long gap = step - lastAdvance;
    const long long ave = font_.AveCharWidth;
    // Once the run has a pitch (a step between neighbouring characters), a step of one and a
    // half pitches or more skipped a blank; before that, a gap wider than three quarters of an
    // average character did.
    const bool skipped = pitch_ > 0 ? step * 2 >= pitch_ * 3 : ave > 0 && gap * 4 > ave * 3;
    if (skipped) {
        if (!font_.GapsAsBlanks || gap <= 0) return false;
        // The skipped cells count in the run's mean step: one step is rounded to whole units, and
        // cells a fraction of a unit wide alternate between two widths, so that a long gap
        // measured in the last step alone would come out a blank too short or too long.
        const double unit = pitch_ > 0 ? double(lastStart - reference_.x) / double(text_.size() - 1)
                                       : double(std::max(ave, lastAdvance));
        const long long blanks = std::max(1LL, static_cast<long long>(std::nearbyint(double(step) / unit)) - 1);
        if (blanks > kMaxBlanks) return false;
        const long long each = gap / blanks;
        text_.append(static_cast<std::size_t>(blanks), u' ');
        advances_.insert(advances_.end(), static_cast<std::size_t>(blanks - 1), static_cast<std::int32_t>(each));
        advances_.push_back(static_cast<std::int32_t>(gap - each * (blanks - 1)));
        width_ += gap;
    } else {
        advances_.back() = static_cast<std::int32_t>(step);
        width_ += step - lastAdvance;
        pitch_ = step;
    }
    Add(text, advances);
    return true;
}

}  // namespace sg
