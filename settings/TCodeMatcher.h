#pragma once

#include "settings/CodeMatching.h"
#include "settings/TCodeRec.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace sg {

// A code table made ready for matching all through a job's print data: the first bytes of each
// row's code are kept side by side, so that the rows that may match at a place are found in a
// few kilobytes rather than by reading every row. It matches as MatchControlCode does, rows in the
// table's order. The table must outlive it unchanged.
class TCodeMatcher {
public:
    TCodeMatcher() = default;  // no rows
    explicit TCodeMatcher(const TCodeList* list);

    bool Empty() const { return keys_.empty(); }
    std::optional<TCodeMatch> Match(int codeMode, std::string_view line, std::size_t pos,
                                    std::size_t minLength = 0) const;

private:
    // The first four bytes of a code (fewer for a shorter one), and which of them it has.
    struct TKey {
        std::uint32_t Bytes = 0;
        std::uint32_t Mask = 0;
    };
    const TCodeList* list_ = nullptr;
    std::vector<TKey> keys_;
};

}  // namespace sg
