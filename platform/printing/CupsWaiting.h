#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace sg {

// How the printer layer waits for a CUPS scheduler that has gone silent (takes the connection,
// never answers). Every call of the layer runs on a thread of its own, and its caller waits for it
// at most kCupsSilenceLimitSeconds and a second: whatever the client library does inside (its own
// connections and retries), a hung scheduler costs a call seconds, not minutes, and the caller
// gives the call up at once when the program asks it to (a quit, a cancelled job). A call given up goes on by itself until its
// own waits end; nothing of the caller's is touched by it then.
inline constexpr int kCupsSilenceLimitSeconds = 15;

// The limit in force: kCupsSilenceLimitSeconds, or fewer whole seconds (at least 1) given in the
// environment variable SPOOLGATE_CUPS_SILENCE_SECONDS, so that a test of a hung scheduler takes
// seconds; a value outside that range is ignored.
int CupsSilenceLimitSeconds();

// How a program waits for a call, on the thread that made it: it lets its own events run and calls
// waitFor(time) again and again, which waits at most that long and answers true once the wait is
// over (the call returned, or its time is up). The waiter answers true then, or false to give the
// call up (the program quits, the job was cancelled; a scheduler that answers within a quarter of a
// second still gets it, so that a job cut short is withdrawn). Without one, the thread just waits.
using TCupsWaitFor = std::function<bool(std::chrono::milliseconds)>;
using TCupsCallWaiter = std::function<bool(const TCupsWaitFor& waitFor)>;
void SetCupsCallWaiter(TCupsCallWaiter waiter);

// A program that has other work than the job at hand (the monitor serves other folders) waits at
// most this long for a call: one that has not returned by then goes on by itself, its caller gets
// a PrinterError at once whose Awaited() tells how the call ends, and until it has ended every
// call to the same scheduler fails so at once, without waiting. Zero (the default): callers wait
// for their calls up to the limit.
void SetCupsCallPatience(std::chrono::milliseconds patience);

// The program ends: a call that finds the scheduler silent from now on gives up at its first silent
// second, and once one has, the calls after it fail at once instead of waiting again (a scheduler
// that answers still gets them, so that a job cut short is withdrawn). For any thread.
void EndCupsCalls();
// Whether EndCupsCalls was called and the scheduler was silent since: calls are not tried.
bool CupsCallsGivenUp();
// Notes that a call gave up on a silent scheduler (CupsConnection.cpp); answers whether the
// program ends, and the wait must end at once.
bool CupsSilenceAtEnd();
// On the thread of a call: whether its caller no longer waits for it (given up, or past its
// limit), so that its waits end at their next silent second.
bool CupsCallDropped();

// Ends the program with the exit code, as a return from main does, but without the destructors of
// its static objects while calls given up still run on their threads, which may still reach them.
// For main, once the program's own objects are gone.
[[noreturn]] void ExitLeavingCupsCalls(int code);

// Waits at most `within` for the calls that still run on their threads (a call given up goes on
// until its own waits end); answers whether none is left. Whoever takes a scheduler away while
// such calls may still talk to it (a test that ends) waits so before the process goes on to end.
bool WaitForCupsCalls(std::chrono::milliseconds within);

// What a call is about, for the failures its caller says when it stops waiting: the scheduler it
// asks ("" for the one the client library finds) and the Czech headline (UTF-8, one "%s" for the
// queue) of its own failures.
struct TCupsCallAbout {
    std::string Scheduler = {};
    const char* Failure = "Nelze se dotázat plánovače tisku";
    std::string Queue = {};
};

// Runs one call of the printer layer on a thread of its own and waits for it as above; what it
// throws is thrown here. A call made on the thread of another call runs there. work must own all
// it touches (copies, shared pointers): a call given up may go on after its caller has gone.
void RunCupsCallWork(const TCupsCallAbout& about, std::function<void()> work);
template <class TWork>
auto RunCupsCall(const TCupsCallAbout& about, TWork work) -> decltype(work()) {
    using TResult = decltype(work());
    if constexpr (std::is_void_v<TResult>) {
        RunCupsCallWork(about, std::move(work));
    } else {
        auto result = std::make_shared<std::optional<TResult>>();
        RunCupsCallWork(about, [work = std::move(work), result]() mutable { result->emplace(work()); });
        return std::move(**result);
    }
}

}  // namespace sg
