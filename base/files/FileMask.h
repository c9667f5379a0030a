#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sg {

// File names and masks as DOS and Windows knew them: "*.TXT" finds "faktura.txt". Names and masks
// are file-system names (UTF-8 bytes); letters of the Latin, Greek and Cyrillic alphabets match
// without regard to case, bytes that are not UTF-8 match only themselves.
//
// A mask holds "*" (any run of characters) and "?" (one character). As on Windows, "*.*" matches
// every name, and a mask ending in ".*" also matches the name without an extension ("A.*" finds
// "a" and "a.pdf").
bool MatchesMask(std::string_view name, std::string_view mask);

// Several masks separated by ";", each trimmed of blanks and control characters; empty masks are
// skipped.
std::vector<std::string> SplitMasks(std::string_view masks);
bool MatchesAnyMask(std::string_view name, std::string_view masks);

// Order of names as a directory listing shows them: without regard to case, names that differ only
// in case ordered by their bytes, so the order is the same on every run. Negative, 0 or positive.
int CompareFileNames(std::string_view a, std::string_view b);

// True when both names denote the same name without regard to case.
bool SameFileName(std::string_view a, std::string_view b);

}  // namespace sg
