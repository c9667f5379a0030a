/*
 * Maps a media-source keyword to a Windows bin number. The keyword table is tried first, then the
 * "tray-N" form; anything else gives 0.
 */
#include "platform/printing/PaperBins.h"

#include <charconv>
#include <utility>

namespace sg {
namespace {

constexpr std::pair<std::string_view, int> kSources[] = {
    {"top", 1},      {"bottom", 2}, {"middle", 3},          {"manual", 4},
    {"envelope", 5}, {"auto", 7},   {"large-capacity", 11}, {"main", 14},
};

constexpr std::string_view kTrayPrefix = "tray-";
constexpr int kMaxTray = 99;

}  // namespace

int BinNumberForSource(std::string_view source) {
    for (const auto& [keyword, number] : kSources) {
        if (keyword == source) return number;
    }
    if (source.starts_with(kTrayPrefix)) {
        const std::string_view digits = source.substr(kTrayPrefix.size());
        int tray = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), tray);
        // from_chars must consume every digit and give 1 to kMaxTray, so "tray-", "tray-7x",
        // "tray-0" and "tray-100" all fall through to 0, while "tray-3" gives 256 + 3 = 259.
        if (error == std::errc{} && end == digits.data() + digits.size() && tray >= 1 && tray <= kMaxTray) {
            return kBinFirstTray + tray;
        }
    }
    return 0;
}

}  // namespace sg
