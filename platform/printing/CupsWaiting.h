#pragma once

#include <functional>

namespace sg {

// How long the printer layer waits for a CUPS scheduler that has gone silent (accepts the
// connection, never answers): each call gives up after this many seconds without an answer, so
// that a hung scheduler costs a job seconds, not minutes.
inline constexpr int kCupsSilenceLimitSeconds = 15;

// The limit in force: kCupsSilenceLimitSeconds, or fewer whole seconds (at least 1) given in the
// environment variable SPOOLGATE_CUPS_SILENCE_SECONDS, so that a test of a hung scheduler takes
// seconds; a value outside that range is ignored.
int CupsSilenceLimitSeconds();

// Called once a second while a CUPS call waits for the scheduler, on the waiting thread: a
// program lets its own events run there (messages, a quit) and answers false to give up the
// wait at once. Without one, the wait simply continues up to the limit.
void SetCupsWaitHandler(std::function<bool()> handler);
// Asks the handler during a wait: false when the program wants the wait given up (without a
// handler, true).
bool CupsWaitMayGoOn();

}  // namespace sg
