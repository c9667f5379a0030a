#pragma once

#include <ctime>
#include <string>

namespace sg {

// How old a PDF of the product's temporary folder must be before the setup program counts it as
// left behind: a day, far longer than any job keeps its PDF there (a save dialog that waits for
// its user holds its PDF only that long in practice, and its spool file stays anyway).
inline constexpr int kStaleTemporaryPdfSeconds = 24 * 60 * 60;

// Deletes the stale "*.PDF" files of the temporary folder (ending in "/"): regular files of this
// user (no links, no folders) that nobody has open and that were last changed more than maxAge
// seconds before now. What a job still uses is younger or held open, and stays. The number of
// files deleted; a folder that cannot be read deletes nothing.
int DeleteStaleTemporaryPdfs(const std::string& folder, std::time_t now, int maxAge = kStaleTemporaryPdfSeconds);

}  // namespace sg
