#pragma once

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace sg {

// How long the printer layer waits for a CUPS scheduler that has gone silent (accepts the
// connection, never answers): each call gives up after this many seconds without an answer, so
// that a hung scheduler costs a job seconds, not minutes.
inline constexpr int kCupsSilenceLimitSeconds = 15;

// The limit in force: kCupsSilenceLimitSeconds, or fewer whole seconds (at least 1) given in the
// environment variable SPOOLGATE_CUPS_SILENCE_SECONDS, so that a test of a hung scheduler takes
// seconds; a value outside that range is ignored.
int CupsSilenceLimitSeconds();

// Called once a second while a CUPS call waits for the scheduler (for its answer, or for its host
// to take the connection), on the waiting thread: a program lets its own events run there
// (messages, a quit) and answers false to give up the wait at once. Without one, the wait simply
// continues up to the limit.
void SetCupsWaitHandler(std::function<bool()> handler);
// Asks the handler during a wait: false when the program wants the wait given up (without a
// handler, true).
bool CupsWaitMayGoOn();

// The program ends: a call that finds the scheduler silent from now on gives up at its first silent
// second, and once one has, the calls after it fail at once instead of waiting again (a scheduler
// that answers still gets them, so that a job cut short is withdrawn). For any thread.
void EndCupsCalls();
// Whether EndCupsCalls was called and the scheduler was silent since: calls are not tried.
bool CupsCallsGivenUp();
// Notes that a call gave up on a silent scheduler (CupsConnection.cpp); answers whether the
// program ends, and the wait must end at once.
bool CupsSilenceAtEnd();

// Where the calls of the printer layer run. By default on the calling thread. A program with a
// window gives a runner that runs each call on a thread of its own and keeps the window's events
// running until it returns, so that nothing the window shows waits for the scheduler; the wait
// handler is then asked on that thread. A runner calls work exactly once and returns when it has
// returned; work itself never throws.
using TCupsCallRunner = std::function<void(const std::function<void()>& work)>;
void SetCupsCallRunner(TCupsCallRunner runner);

// Runs one call of the printer layer through the runner; what it throws is thrown here.
void RunCupsCallWork(const std::function<void()>& work);
template <class TWork>
auto RunCupsCall(TWork&& work) -> decltype(work()) {
    using TResult = decltype(work());
    if constexpr (std::is_void_v<TResult>) {
        RunCupsCallWork([&work] { work(); });
    } else {
        std::optional<TResult> result;
        RunCupsCallWork([&work, &result] { result.emplace(work()); });
        return std::move(*result);
    }
}

}  // namespace sg
