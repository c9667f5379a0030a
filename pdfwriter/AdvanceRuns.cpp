/*
 * Cuts a line into runs one show operation can place: a run ends where the kind changes, or just
 * after a character whose given advance strays over 0.1 from its natural one.
 */
#include "pdfwriter/AdvanceRuns.h"

#include <cmath>

namespace sg {

std::vector<TAdvanceRun> SplitAdvanceRuns(std::span<const double> natural, std::span<const double> given,
                                          std::span<const std::uint8_t> kind) {
    std::vector<TAdvanceRun> runs;
    const std::size_t n = natural.size();
    std::size_t start = 0;
    while (start < n) {
        TAdvanceRun run;
        run.Start = start;
        double earlierGiven = 0;
        double earlierNatural = 0;
        std::size_t end = start;
        while (end < n && kind[end] == kind[start]) {
            run.Given += given[end];
            const bool far = std::fabs(natural[end] - given[end]) > 0.1;
            ++end;
            if (far) break;
            if (end < n && kind[end] == kind[start]) {
                earlierGiven += given[end - 1];
                earlierNatural += natural[end - 1];
            }
        }
        run.End = end;
        // The last character only sets the move to the next run, so it is left out of the spacing:
        // natural 5, 5, 5 and given 5.05, 5.05, 5 give (10.1 - 10) / 2 = 0.05.
        const std::size_t earlier = end - start - 1;
        if (earlier > 0) {
            run.HasSpacing = true;
            run.Spacing = (earlierGiven - earlierNatural) / static_cast<double>(earlier);
        }
        runs.push_back(run);
        start = end;
    }
    return runs;
}

}  // namespace sg
