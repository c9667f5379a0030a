#include "settings/TCodeMatcher.h"

#include <algorithm>

namespace sg {

namespace {

// Up to four bytes of the text as one number, the first in the lowest byte.
std::uint32_t FirstBytes(std::string_view text) {
    std::uint32_t word = 0;
    const std::size_t n = std::min<std::size_t>(text.size(), 4);
    for (std::size_t i = 0; i < n; ++i)
        word |= static_cast<std::uint32_t>(static_cast<unsigned char>(text[i])) << (8 * i);
    return word;
}

}  // namespace

TCodeMatcher::TCodeMatcher(const TCodeList* list) : list_(list) {
    if (list == nullptr) return;
    keys_.reserve(list->size());
    for (const TCodeRec& row : *list) {
        const std::size_t n = std::min<std::size_t>(row.Code.size(), 4);
        const std::uint32_t mask = n == 4 ? 0xFFFFFFFFu : (1u << (8 * n)) - 1;
        // A row without a code matches nothing: a key no text has.
        keys_.push_back(row.Code.empty() ? TKey{1, 0} : TKey{FirstBytes(row.Code), mask});
    }
}

std::optional<TCodeMatch> TCodeMatcher::Match(int codeMode, std::string_view line, std::size_t pos,
                                              std::size_t minLength) const {
    if (pos >= line.size() || list_ == nullptr) return std::nullopt;
    const std::string_view at = line.substr(pos);
    const std::uint32_t first = FirstBytes(at);
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if ((first & keys_[i].Mask) != keys_[i].Bytes) continue;
        const TCodeRec& row = (*list_)[i];
        if (!CodeApplies(row, codeMode)) continue;
        if (std::optional<TCodeMatch> m = MatchCodeRow(row, at, minLength)) return m;
    }
    return std::nullopt;
}

}  // namespace sg
