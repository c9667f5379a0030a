#pragma once

namespace sg {

// Makes a file-size limit (RLIMIT_FSIZE, "ulimit -f") a write error instead of the end of the
// program: with SIGXFSZ ignored, a write beyond the limit fails with EFBIG and the job that wrote
// it keeps its spool file with that error. Called first thing in each program's main. Programs
// started from ours get the signal back at its default (StartProcess).
void IgnoreFileSizeLimitSignal();

}  // namespace sg
