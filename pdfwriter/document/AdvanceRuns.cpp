#include "pdfwriter/document/AdvanceRuns.h"

#include <algorithm>
#include <limits>

namespace sg {

namespace {

// The end of the longest stretch from start: characters are added while one even spacing, the
// one that puts the newest character that is not blank exactly in place, keeps each earlier one
// within tolerance.
// Each earlier character k bounds that spacing to (offset of k ± tolerance) / (k - start), where
// the offset is what the given advances before k add to the natural ones; the bounds only
// narrow, so a stretch is grown in one pass. Its spacing is returned through spacing.
std::size_t StretchEnd(std::span<const double> natural, std::span<const double> given,
                       std::span<const std::uint8_t> blank, std::size_t start, double tolerance, double& spacing) {
    const std::size_t n = natural.size();
    double low = -std::numeric_limits<double>::infinity();
    double high = std::numeric_limits<double>::infinity();
    double offset = given[start] - natural[start];  // of the character after start
    spacing = offset;
    std::size_t end = start + 2;  // two characters always fit: the spacing places the second
    for (; end < n; ++end) {
        // Character end - 1 becomes an earlier one; end would be the newest.
        if (!blank[end - 1]) {
            const double steps = static_cast<double>(end - 1 - start);
            low = std::max(low, (offset - tolerance) / steps);
            high = std::min(high, (offset + tolerance) / steps);
        }
        const double next = offset + given[end - 1] - natural[end - 1];
        offset = next;
        // A blank joins at the spacing so far: what follows it decides.
        if (blank[end]) continue;
        const double wanted = next / static_cast<double>(end - start);
        if (wanted < low || wanted > high) break;
        spacing = wanted;
    }
    return std::min(end, n);
}

}  // namespace

std::vector<TAdvanceRun> SplitAdvanceRuns(std::span<const double> natural, std::span<const double> given,
                                          std::span<const std::uint8_t> kind, std::span<const std::uint8_t> blank,
                                          double tolerance) {
    std::vector<TAdvanceRun> runs;
    SplitAdvanceRuns(natural, given, kind, blank, tolerance, runs);
    return runs;
}

void SplitAdvanceRuns(std::span<const double> natural, std::span<const double> given,
                      std::span<const std::uint8_t> kind, std::span<const std::uint8_t> blank, double tolerance,
                      std::vector<TAdvanceRun>& runs) {
    const std::size_t n = natural.size();
    runs.clear();
    for (std::size_t start = 0; start < n;) {
        double spacing = 0;
        const bool single = start + 1 == n;
        const std::size_t end = single ? n : StretchEnd(natural, given, blank, start, tolerance, spacing);
        double total = 0;
        for (std::size_t j = start; j < end; ++j) total += given[j];
        for (std::size_t from = start; from < end;) {
            std::size_t to = from + 1;
            while (to < end && kind[to] == kind[from]) ++to;
            TAdvanceRun run;
            run.Start = from;
            run.End = to;
            run.HasSpacing = end - start > 1;
            run.Spacing = run.HasSpacing ? spacing : 0;
            if (to == end && end < n) {
                run.Moves = true;
                run.Given = total;
            }
            runs.push_back(run);
            from = to;
        }
        start = end;
    }
}

}  // namespace sg
