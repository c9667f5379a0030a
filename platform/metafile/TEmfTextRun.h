#pragma once

#include "platform/metafile/EmfFormat.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sg {

// Text outputs of one line gathered into one EMR_EXTTEXTOUTW. The engine draws a page one glyph
// per call; recorded one record per glyph, a line's words never reach the PDF as words (no link
// is found in them) and a plain page grows many times over. GDI's own ExtTextOut takes a line as
// a string with one advance per character, and the run builds exactly that: each appended text
// starts where the previous character's advance now ends.
//
// A text continues the run when it lies on the same baseline further right. The previous
// character's advance is stretched (or shrunk) to reach it, and that step becomes the run's
// pitch. A step of one and a half pitches or more (before there is a pitch: a gap wider than
// three quarters of an average character) means the caller skipped blanks - the engine does not
// draw them. The run then fills the gap with blanks of its own, one per pitch skipped, so that
// the words stay apart; unless the font draws lines under or through blanks (underline,
// strike-out) or the background is painted, where blanks would show: then the run ends.
class TEmfTextRun {
public:
    struct TFont {
        int AveCharWidth = 0;
        bool GapsAsBlanks = true;  // false: a gap ends the run
    };

    // An empty run, for Restart.
    TEmfTextRun() = default;
    TEmfTextRun(emf::PointL reference, std::u16string_view text, std::span<const int> advances, TFont font);
    // Starts the run afresh with the text, as a new run would, in the room the run had.
    void Restart(emf::PointL reference, std::u16string_view text, std::span<const int> advances, TFont font);

    // Appends text drawn at (x, y) with its advances; false (and the run unchanged) when it
    // does not continue the run's line.
    bool Append(int x, int y, std::u16string_view text, std::span<const int> advances);
    // Appends the characters of a line drawn one to a cell, character i at (lefts[i], y) with
    // advances[i], as Append would take them one by one; returns how many it took, stopping at
    // the first that does not continue the run. The spans are as long as the text.
    std::size_t AppendCells(int y, std::u16string_view text, std::span<const int> lefts, std::span<const int> advances);

    // Hands the run's text and advances over to the ones given, keeping theirs (emptied) as room
    // for the next run: a record written for the run takes them without a copy. The run is
    // empty afterwards; Restart begins the next one.
    void HandOver(std::u16string& text, std::vector<std::int32_t>& advances);

    const emf::PointL& Reference() const { return reference_; }
    const std::u16string& Text() const { return text_; }
    const std::vector<std::int32_t>& Advances() const { return advances_; }
    // The sum of the advances: where the run ends, from its reference point.
    long long Width() const { return width_; }

private:
    void Add(std::u16string_view text, std::span<const int> advances);
    // Makes the run reach x, where the next character starts: the last character's advance is
    // stretched to it, or the gap is filled with blanks. False (and the run unchanged) when the
    // next character cannot continue the run there.
    bool Reach(long long x);
    bool FillGap(long long step, long long lastStart, long long lastAdvance);

    emf::PointL reference_;
    std::u16string text_;
    std::vector<std::int32_t> advances_;
    TFont font_;
    long long width_ = 0;
    long long pitch_ = 0;
};

}  // namespace sg
