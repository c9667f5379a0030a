#pragma once

#include "platform/printing/PrinterError.h"

#include <chrono>
#include <mutex>
#include <optional>

namespace sg {

// A call to the print scheduler that goes on by itself: its caller stopped waiting for the answer
// (see SetCupsCallPatience). It ends when the call returns, or at the latest at its deadline (the
// silence limit), when it counts as unanswered whatever it does later. Safe from any thread.
class TAwaitedCall {
public:
    using TClock = std::chrono::steady_clock;
    enum class TEnd {
        Waiting,     // no answer yet
        Answered,    // the scheduler answered (what it said was the caller's matter, and is gone)
        Unanswered,  // it did not answer within the limit, or the connection broke: Error() says so
    };

    // silence: what the call counts as when the deadline passes first.
    TAwaitedCall(TClock::time_point deadline, PrinterError silence) : deadline_(deadline), error_(std::move(silence)) {}

    TEnd End() const;
    // Why it went unanswered (meaningful once End() is Unanswered).
    PrinterError Error() const;

    // The call returned: answered, or with the error that says why not.
    void Returned(std::optional<PrinterError> unanswered);

private:
    mutable std::mutex mutex_;
    TClock::time_point deadline_;
    bool returned_ = false;
    bool answered_ = false;
    PrinterError error_;
};

}  // namespace sg
