#pragma once

#include <cstdint>
#include <string_view>

namespace sg {

// Version texts "major.minor.release...". Of the text split at ".", the first n parts count; a
// missing part, or one that is not a decimal number, counts 0 (so "1.2" equals "1.2.0").

// The first n parts weighted 1000^(n-1) ... 1000, 1; n is kept within 1..5 and a part within
// +-999999, so the number always fits. A part of 1000 or more runs over into the part before it:
// compare versions with VersionCompare.
std::int64_t VersionToLongInt(std::string_view version, int n);

// -1, 0 or 1 as version a is lower than, equal to or higher than b; part by part, so that
// 2.10.5 is higher than 2.9.99 and 1.0.1000 is lower than 1.1.0.
int VersionCompare(std::string_view a, std::string_view b, int n);

}  // namespace sg
