#pragma once

#include "platform/printing/IPrinterSystem.h"
#include "platform/printing/PrinterError.h"
#include "platform/printing/TAwaitedCall.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace sg {

// The print queues that refused the monitor's jobs or did not answer, each one fault however many
// spool files wait for it. A queue that failed so is asked again only after a pause (2 s after the
// first failure, doubling with each further one, at most 10 minutes); until then every call for it
// fails at once with what it said last, without asking the scheduler, so that a file for it costs
// no wait for the scheduler and no request. The scheduler itself, asked for its list of queues, is
// the queue "": while it waits, every call waits. Only a job the queue takes ends its fault (a
// queue that rejects jobs still tells what it offers).
//
// A call that went on by itself (the scheduler did not answer within the program's patience, see
// PrinterError::Awaited) holds its queue until it ends, without a pause of its own and without
// being the cause yet: its end is. Unanswered, it is the queue's failure, told by the next call
// for the queue; answered, the queue is asked again at once.
//
// Wraps the scheduler under the journal of printer jobs, so that only the scheduler's own failures
// count: a job whose fate the journal cannot learn is the matter of one spool file, not its queue's.
// A job that fails once the queue took it (its data, its end) fails its file, not the queue, unless
// the scheduler did not answer.
class TQueueFaults final : public IPrinterSystem {
public:
    using TClock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kAwaitedLook{250};

    // printers must outlive this.
    explicit TQueueFaults(IPrinterSystem& printers) : printers_(printers) {}

    // The clock of the pauses (tests set it).
    std::function<TClock::time_point()> Now = [] { return TClock::now(); };

    // Forgets which queue failed last: a spool file's job begins.
    void StartFile() {
        lastFault_.reset();
        awaiting_ = false;
    }
    // Whether a call since StartFile failed because it goes on by itself, or its queue waits for
    // one that does: the job's failure is not the cause, and what it says is not to be told.
    bool Awaiting() const { return awaiting_; }
    // The queue ("" the scheduler) that refused or did not answer a call since StartFile, the last
    // one when several did; nothing when none did.
    const std::optional<std::string>& LastFault() const { return lastFault_; }
    // How long the queue still waits out its pause (or the scheduler its own, when that is longer);
    // nothing when it may be asked now. A queue that waits for a call that goes on by itself is
    // looked at again every kAwaitedLook until the call has ended.
    std::optional<std::chrono::milliseconds> WaitLeft(const std::string& queue) const;
    // Every queue is asked again at its next call (new settings, a test print), its failures so far
    // forgotten.
    void Clear() { faults_.clear(); }

    std::vector<TPrinterQueue> Queues() override;
    std::string DefaultQueue() override;
    TQueueAttributes Attributes(const std::string& queue) override;
    std::unique_ptr<IPrintJob> StartJob(const std::string& queue, const TJobTicket& ticket) override;
    std::string Scheduler() override { return printers_.Scheduler(); }
    TJobFate AskJob(const std::string& scheduler, const std::string& queue, int id, const std::string& title) override;
    bool CancelJob(const std::string& scheduler, const std::string& queue, int id) noexcept override {
        return printers_.CancelJob(scheduler, queue, id);
    }
    int FindJob(const std::string& scheduler, const std::string& queue, const std::string& uuid) override;

private:
    class TJob;
    struct TFault {
        int Failures = 0;
        TClock::time_point NotBefore;
        PrinterError Said;  // what the queue said last, said again while it waits
        // A call for the queue that goes on by itself, until its end has been taken.
        std::shared_ptr<const TAwaitedCall> Awaited;
    };

    // Runs a call for the queue: at once refused while the queue (or the scheduler) waits out its
    // pause, else asked, a PrinterError counting as the queue's failure.
    template <typename Call>
    auto Ask(const std::string& queue, Call&& call) -> decltype(call());
    // Fails at once when the queue waits.
    void ThrowIfWaiting(const std::string& queue);
    // Takes the end of the call that the queue's fault waits for, when it has ended: an answer ends
    // the fault (false), a silence is the queue's failure from now on. While it has not ended,
    // fails at once.
    bool TakeAwaitedEnd(std::map<std::string, TFault>::iterator fault);
    // The queue refused or did not answer: it waits out a longer pause from now on.
    void Failed(const std::string& queue, const PrinterError& error);
    // The queue took a job: its fault, and the scheduler's, are over.
    void Accepted(const std::string& queue);

    IPrinterSystem& printers_;
    std::map<std::string, TFault> faults_;
    std::optional<std::string> lastFault_;
    bool awaiting_ = false;
};

}  // namespace sg
