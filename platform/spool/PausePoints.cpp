/*
 * Chooses the pause's compiled form once from SPOOLGATE_TEST_SEAMS, so callers need no conditional
 * code and builds without it do nothing.
 */
#include "platform/spool/PausePoints.h"

#include "platform/spool/PausePoints_wait.h"

namespace sg {

namespace {

#ifdef SPOOLGATE_TEST_SEAMS
constexpr bool kSeamBuilt = true;
#else
constexpr bool kSeamBuilt = false;
#endif

}  // namespace

void PauseAt(const char* point) { detail::PauseAtPoint<kSeamBuilt>(point); }

bool PausePointsBuiltIn() { return kSeamBuilt; }

}  // namespace sg
