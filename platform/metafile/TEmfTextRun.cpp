#include "platform/metafile/TEmfTextRun.h"

#include <algorithm>
#include <cmath>

namespace sg {

namespace {

// A gap wider than this many average characters starts a new record instead of blanks.
constexpr long long kMaxBlanks = 256;
constexpr std::size_t kLineRoom = 160;

}  // namespace

TEmfTextRun::TEmfTextRun(emf::PointL reference, std::u16string_view text, std::span<const int> advances, TFont font) {
    Restart(reference, text, advances, font);
}

void TEmfTextRun::Restart(emf::PointL reference, std::u16string_view text, std::span<const int> advances, TFont font) {
    reference_ = reference;
    font_ = font;
    text_.clear();
    advances_.clear();
    width_ = 0;
    pitch_ = 0;
    // Room for a line of a wide report, so that a run grows without copying.
    text_.reserve(kLineRoom);
    advances_.reserve(kLineRoom);
    Add(text, advances);
}

void TEmfTextRun::HandOver(std::u16string& text, std::vector<std::int32_t>& advances) {
    text_.swap(text);
    advances_.swap(advances);
    text_.clear();
    advances_.clear();
    width_ = 0;
    pitch_ = 0;
}

void TEmfTextRun::Add(std::u16string_view text, std::span<const int> advances) {
    text_.append(text);
    for (int a : advances) {
        advances_.push_back(a);
        width_ += a;
    }
}

// Inline: a line of cells reaches each of its characters in turn.
inline bool TEmfTextRun::Reach(long long x) {
    const long long lastAdvance = advances_.back();
    const long long lastStart = reference_.x + width_ - lastAdvance;
    const long long step = x - lastStart;
    if (step <= 0) return false;
    // Once the run has a pitch (a step between neighbouring characters), a step of one and a
    // half pitches or more skipped a blank; before that, a gap wider than three quarters of an
    // average character did.
    const long long ave = font_.AveCharWidth;
    const bool skipped = pitch_ > 0 ? step * 2 >= pitch_ * 3 : ave > 0 && (step - lastAdvance) * 4 > ave * 3;
    if (skipped) return FillGap(step, lastStart, lastAdvance);
    advances_.back() = static_cast<std::int32_t>(step);
    width_ += step - lastAdvance;
    pitch_ = step;
    return true;
}

bool TEmfTextRun::FillGap(long long step, long long lastStart, long long lastAdvance) {
    const long long gap = step - lastAdvance;
    if (!font_.GapsAsBlanks || gap <= 0) return false;
    // The skipped cells count in the run's mean step: one step is rounded to whole units, and
    // cells a fraction of a unit wide alternate between two widths, so that a long gap
    // measured in the last step alone would come out a blank too short or too long.
    const double unit = pitch_ > 0 ? double(lastStart - reference_.x) / double(text_.size() - 1)
                                   : double(std::max<long long>(font_.AveCharWidth, lastAdvance));
    const long long blanks = std::max(1LL, static_cast<long long>(std::nearbyint(double(step) / unit)) - 1);
    if (blanks > kMaxBlanks) return false;
    width_ += gap;
    if (blanks == 1) {
        // One blank between two words, the common gap: it takes the whole gap.
        text_.push_back(u' ');
        advances_.push_back(static_cast<std::int32_t>(gap));
        return true;
    }
    const long long each = gap / blanks;
    text_.append(static_cast<std::size_t>(blanks), u' ');
    advances_.insert(advances_.end(), static_cast<std::size_t>(blanks - 1), static_cast<std::int32_t>(each));
    advances_.push_back(static_cast<std::int32_t>(gap - each * (blanks - 1)));
    return true;
}

bool TEmfTextRun::Append(int x, int y, std::u16string_view text, std::span<const int> advances) {
    if (y != reference_.y || text_.empty()) return false;
    if (text.empty()) return true;
    if (!Reach(x)) return false;
    Add(text, advances);
    return true;
}

std::size_t TEmfTextRun::AppendCells(int y, std::u16string_view text, std::span<const int> lefts,
                                     std::span<const int> advances) {
    if (y != reference_.y || text_.empty()) return 0;
    // Room for the whole line at once, growing as push_back would.
    if (const std::size_t need = advances_.size() + text.size(); need > advances_.capacity()) {
        text_.reserve(std::max(need, 2 * text_.capacity()));
        advances_.reserve(std::max(need, 2 * advances_.capacity()));
    }
    std::size_t taken = 0;
    for (; taken < text.size(); ++taken) {
        if (!Reach(lefts[taken])) break;
        text_.push_back(text[taken]);
        advances_.push_back(advances[taken]);
        width_ += advances[taken];
    }
    return taken;
}

}  // namespace sg
