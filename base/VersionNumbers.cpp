/*
 * Splits a version text at dots into a fixed count of decimal parts, padding with zeros. It then
 * either packs the parts into one number or compares two versions part by part.
 */
#include "base/VersionNumbers.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace sg {
namespace {

// A part as a decimal number (leading blanks and a sign allowed); 0 when it is not one or does not
// fit.
std::int64_t PartValue(std::string_view part) {
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    if (part.starts_with('+')) part.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    // " 7" and "+7" give 7; "7a", "", "+" or a number beyond 64 bits give 0, while "-3" gives -3.
    return (ec == std::errc() && end == part.data() + part.size() && !part.empty()) ? value : 0;
}

std::vector<std::int64_t> Parts(std::string_view version, int n) {
    std::vector<std::int64_t> parts(static_cast<size_t>(std::max(n, 0)), 0);
    for (size_t i = 0; i < parts.size(); ++i) {
        const size_t dot = version.find('.');
        parts[i] = PartValue(version.substr(0, dot));
        // A text with fewer parts than n stops here and leaves the rest at 0; parts past n are
        // never read.
        if (dot == std::string_view::npos) break;
        version.remove_prefix(dot + 1);
    }
    return parts;
}

}  // namespace

std::int64_t VersionToLongInt(std::string_view version, int n) {
    std::int64_t result = 0;
    // Example with n 3: "2.10.5" gives (2*1000+10)*1000+5 = 2010005.
    for (std::int64_t part : Parts(version, std::clamp(n, 1, 5)))
        result = result * 1000 + std::clamp<std::int64_t>(part, -999999, 999999);
    return result;
}

int VersionCompare(std::string_view a, std::string_view b, int n) {
    const std::vector<std::int64_t> pa = Parts(a, n), pb = Parts(b, n);
    for (size_t i = 0; i < pa.size(); ++i)
        if (pa[i] != pb[i]) return pa[i] < pb[i] ? -1 : 1;
    return 0;
}

}  // namespace sg
