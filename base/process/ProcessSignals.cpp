/*
 * Sets SIGXFSZ to ignored for the whole process.
 */
#include "base/process/ProcessSignals.h"

#include <csignal>

namespace sg {

void IgnoreFileSizeLimitSignal() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace sg
