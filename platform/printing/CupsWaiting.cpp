#include "platform/printing/CupsWaiting.h"

#include "base/Format.h"
#include "base/text/Ansi.h"
#include "platform/printing/CupsConnection.h"
#include "platform/printing/PrinterError.h"
#include "platform/printing/TAwaitedCall.h"
#include "platform/printing/TCupsLibrary.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace sg {
namespace {

using TClock = std::chrono::steady_clock;

// Past the silence limit, the waits inside the call have had their chance to say why themselves.
constexpr std::chrono::seconds kLimitGrace{1};
// A call its caller gives up (a quit) still gets this long: a scheduler that answers takes the
// withdrawal of a job cut short.
constexpr std::chrono::milliseconds kGiveUpGrace{250};
// A thread that made a call waits this long for the next one before it ends: a call costs no new
// thread (nor the client library's set-up of one) while calls keep coming.
constexpr std::chrono::seconds kIdleThreadLife{30};

// One call, shared by its caller and its thread: whichever is the last to hold it frees it.
struct TCall {
    std::function<void()> Work;
    std::string Server;  // where the caller's client library looks for the scheduler
    http_encryption_t Encryption = HTTP_ENCRYPTION_IF_REQUESTED;

    std::mutex Mutex;
    std::condition_variable Done;
    bool Returned = false;
    std::exception_ptr Error;
    // Its caller left it to go on by itself, and learns its end through this.
    std::shared_ptr<TAwaitedCall> Awaited;
    // Its caller no longer waits: its waits end at their next silent second.
    std::atomic<bool> Dropped{false};
};

// The call that this thread runs.
thread_local TCall* currentCall = nullptr;

std::atomic<bool> ending{false};
std::atomic<bool> silentAtEnd{false};
std::atomic<long long> patienceMs{0};
// The calls handed to threads that have not returned yet.
std::atomic<int> running{0};

// What the threads of calls touch, kept for the whole process: a call may still run while the
// program ends.
struct TShared {
    std::mutex Mutex;
    TCupsCallWaiter Waiter;
    // Per scheduler, the call that goes on by itself, while it has not ended.
    std::map<std::string, std::weak_ptr<TAwaitedCall>> Awaited;
    // The calls that wait for a thread, and the threads that wait for a call.
    std::deque<std::shared_ptr<TCall>> Calls;
    std::size_t Idle = 0;
    std::condition_variable Wake;
};
TShared& Shared() {
    static TShared* shared = new TShared;
    return *shared;
}

PrinterError CallError(const TCupsCallAbout& about, const std::string& why, bool unanswered,
                       std::shared_ptr<const TAwaitedCall> awaited = nullptr) {
    const std::string queue = Utf8ToAnsi(about.Queue);
    return PrinterError(Format(Utf8ToAnsi(about.Failure).c_str(), queue) + ": " + Utf8ToAnsi(why), queue, unanswered,
                        std::move(awaited));
}

// The call that goes on by itself for the scheduler, while it has not ended.
std::shared_ptr<const TAwaitedCall> AwaitedCallOf(const std::string& scheduler) {
    TShared& shared = Shared();
    const std::lock_guard lock(shared.Mutex);
    const auto found = shared.Awaited.find(scheduler);
    if (found == shared.Awaited.end()) return nullptr;
    std::shared_ptr<TAwaitedCall> awaited = found->second.lock();
    if (awaited && awaited->End() == TAwaitedCall::TEnd::Waiting) return awaited;
    shared.Awaited.erase(found);
    return nullptr;
}

// The end of a call's thread work: counted once everything of it is done.
struct TRunning {
    ~TRunning() { --running; }
};

void RunOnItsThread(const std::shared_ptr<TCall>& call) {
    const TRunning counted;
    currentCall = call.get();
    cups::ForgetLastWait();
    // The caller's scheduler, also for what the client library asks on connections of its own.
    Cups().cupsSetServer(call->Server.c_str());
    Cups().cupsSetEncryption(call->Encryption);
    std::exception_ptr error;
    try {
        call->Work();
    } catch (...) { error = std::current_exception(); }
    // What the work held goes here, while nested calls still run on this thread.
    call->Work = nullptr;
    currentCall = nullptr;
    std::shared_ptr<TAwaitedCall> awaited;
    {
        const std::lock_guard lock(call->Mutex);
        call->Returned = true;
        call->Error = error;
        awaited = call->Awaited;
    }
    call->Done.notify_all();
    if (!awaited) return;
    std::optional<PrinterError> unanswered;
    try {
        if (error) std::rethrow_exception(error);
    } catch (const PrinterError& failure) {
        if (failure.Unanswered()) unanswered = failure;
    } catch (...) {}
    awaited->Returned(std::move(unanswered));
}

// A thread of calls: it takes the calls as they come, one at a time, and ends once none has come
// for a while. A call given up keeps its thread until it returns; the next call takes another.
void ServeCalls() {
    TShared& shared = Shared();
    for (;;) {
        std::shared_ptr<TCall> call;
        {
            std::unique_lock lock(shared.Mutex);
            ++shared.Idle;
            const bool came = shared.Wake.wait_for(lock, kIdleThreadLife, [&shared] { return !shared.Calls.empty(); });
            --shared.Idle;
            if (!came) return;
            call = std::move(shared.Calls.front());
            shared.Calls.pop_front();
        }
        RunOnItsThread(call);
    }
}

// Hands the call to a thread that waits for one, or to a new thread. False when no thread can be
// had (the call is not handed on then).
bool HandOn(const std::shared_ptr<TCall>& call) {
    TShared& shared = Shared();
    bool spawn = false;
    {
        const std::lock_guard lock(shared.Mutex);
        ++running;
        shared.Calls.push_back(call);
        spawn = shared.Idle < shared.Calls.size();
    }
    if (!spawn) {
        shared.Wake.notify_one();
        return true;
    }
    try {
        std::thread(ServeCalls).detach();
        return true;
    } catch (const std::system_error&) {
        const std::lock_guard lock(shared.Mutex);
        const auto queued = std::find(shared.Calls.begin(), shared.Calls.end(), call);
        if (queued == shared.Calls.end()) return true;  // a thread took it meanwhile
        shared.Calls.erase(queued);
        --running;
        return false;
    }
}

}  // namespace

void EndCupsCalls() { ending = true; }

bool CupsCallsGivenUp() { return silentAtEnd; }

bool CupsSilenceAtEnd() {
    if (!ending) return false;
    silentAtEnd = true;
    return true;
}

bool CupsCallDropped() { return currentCall != nullptr && currentCall->Dropped; }

void ExitLeavingCupsCalls(int code) {
    if (running > 0) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    std::exit(code);
}

bool WaitForCupsCalls(std::chrono::milliseconds within) {
    const TClock::time_point until = TClock::now() + within;
    while (running > 0) {
        if (TClock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void SetCupsCallWaiter(TCupsCallWaiter waiter) {
    TShared& shared = Shared();
    const std::lock_guard lock(shared.Mutex);
    shared.Waiter = std::move(waiter);
}

void SetCupsCallPatience(std::chrono::milliseconds patience) { patienceMs = patience.count(); }

void RunCupsCallWork(const TCupsCallAbout& about, std::function<void()> work) {
    if (currentCall != nullptr) {
        work();
        return;
    }
    const std::string scheduler = about.Scheduler.empty() ? cups::SchedulerAddress() : about.Scheduler;
    if (std::shared_ptr<const TAwaitedCall> awaited = AwaitedCallOf(scheduler)) {
        throw CallError(about, "plánovač tisku dosud neodpověděl na předchozí dotaz", true, std::move(awaited));
    }
    const int limitSeconds = CupsSilenceLimitSeconds();
    const std::string silence = Format("plánovač tisku neodpověděl do %d s", limitSeconds);
    if (CupsCallsGivenUp()) throw CallError(about, "čekání na plánovač tisku bylo přerušeno", true);

    auto call = std::make_shared<TCall>();
    call->Work = std::move(work);
    call->Server = cups::SchedulerAddress();
    call->Encryption = Cups().cupsEncryption();
    if (!HandOn(call)) {
        // No thread to be had: the call is made here, bounded by its own waits alone.
        currentCall = call.get();
        cups::ForgetLastWait();
        struct TReset {
            ~TReset() { currentCall = nullptr; }
        } reset;
        call->Work();
        return;
    }

    const TClock::time_point start = TClock::now();
    const TClock::time_point limit = start + std::chrono::seconds(limitSeconds) + kLimitGrace;
    const long long patience = patienceMs;
    const TClock::time_point stepAside = patience > 0 ? start + std::chrono::milliseconds(patience) : limit;
    const TClock::time_point over = std::min(limit, stepAside);
    const TCupsWaitFor waitFor = [&call, over](std::chrono::milliseconds time) {
        std::unique_lock lock(call->Mutex);
        call->Done.wait_until(lock, std::min(TClock::now() + time, over), [&call] { return call->Returned; });
        return call->Returned || TClock::now() >= over;
    };
    TCupsCallWaiter waiter;
    {
        TShared& shared = Shared();
        const std::lock_guard lock(shared.Mutex);
        waiter = shared.Waiter;
    }
    bool goOn = true;
    try {
        while (goOn && !waitFor(std::chrono::milliseconds(0))) {
            if (waiter) {
                goOn = waiter(waitFor);
            } else {
                while (!waitFor(std::chrono::seconds(1))) {}
            }
        }
    } catch (...) {
        call->Dropped = true;  // what the program did meanwhile failed: nobody waits any more
        throw;
    }
    std::unique_lock lock(call->Mutex);
    if (!goOn) {
        // Given up by the program, after a moment for a scheduler that answers.
        call->Done.wait_for(lock, kGiveUpGrace, [&call] { return call->Returned; });
        if (!call->Returned) {
            call->Dropped = true;
            CupsSilenceAtEnd();
            throw CallError(about, "čekání na plánovač tisku bylo přerušeno", true);
        }
    } else if (!call->Returned && TClock::now() >= limit) {
        call->Dropped = true;
        throw CallError(about, silence, true);
    } else if (!call->Returned) {
        // Left to go on by itself; the scheduler is asked nothing more until it ends.
        call->Awaited = std::make_shared<TAwaitedCall>(limit, CallError(about, silence, true));
        {
            TShared& shared = Shared();
            const std::lock_guard sharedLock(shared.Mutex);
            shared.Awaited[scheduler] = call->Awaited;
        }
        throw CallError(about, "plánovač tisku zatím neodpověděl", true, call->Awaited);
    }
    if (call->Error) std::rethrow_exception(call->Error);
}

int CupsSilenceLimitSeconds() {
    const char* value = std::getenv("SPOOLGATE_CUPS_SILENCE_SECONDS");
    if (value == nullptr || *value == '\0') return kCupsSilenceLimitSeconds;
    char* end = nullptr;
    const long seconds = std::strtol(value, &end, 10);
    if (*end != '\0' || seconds < 1 || seconds > kCupsSilenceLimitSeconds) return kCupsSilenceLimitSeconds;
    return static_cast<int>(seconds);
}

}  // namespace sg
