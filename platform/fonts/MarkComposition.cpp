/*
 * Finds the precomposed character for a base and a combining mark by binary search in
 * marks::Table(); the answer is 0 for a non-mark or an unlisted pair.
 */
#include "platform/fonts/MarkComposition.h"

#include <algorithm>

namespace sg {

char16_t ComposeMark(char16_t base, char16_t mark) {
    if (!IsCombiningMark(mark)) return 0;
    const std::span<const marks::Composition> table = marks::Table();
    const auto key = [](const marks::Composition& c) { return std::pair{c.Base, c.Mark}; };
    // lower_bound needs the table sorted by (Base, Mark) compared as a pair.
    const auto it = std::lower_bound(
        table.begin(), table.end(), std::pair{base, mark},
        [&](const marks::Composition& c, const std::pair<char16_t, char16_t>& k) { return key(c) < k; });
    return it != table.end() && it->Base == base && it->Mark == mark ? it->Composed : 0;
}

}  // namespace sg
