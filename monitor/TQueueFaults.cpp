#include "monitor/TQueueFaults.h"

#include "monitor/TRetryPauses.h"

#include <algorithm>
#include <utility>

namespace sg {

// A job the queue took: once it has its data and its end, the queue's fault is over; a scheduler
// that stops answering on the way is the queue's fault again.
class TQueueFaults::TJob final : public IPrintJob {
public:
    TJob(TQueueFaults& faults, std::string queue, std::unique_ptr<IPrintJob> job)
        : faults_(faults), queue_(std::move(queue)), job_(std::move(job)) {}

    int Id() const override { return job_->Id(); }
    void Write(std::string_view data) override {
        try {
            job_->Write(data);
        } catch (const PrinterError& error) {
            if (error.Unanswered()) faults_.Failed(queue_, error);
            throw;
        }
    }
    void Finish() override {
        try {
            job_->Finish();
        } catch (const PrinterError& error) {
            if (error.Unanswered()) faults_.Failed(queue_, error);
            throw;
        }
        faults_.Accepted(queue_);
    }
    bool Cancel() noexcept override { return job_->Cancel(); }

private:
    TQueueFaults& faults_;
    std::string queue_;
    std::unique_ptr<IPrintJob> job_;
};

std::optional<std::chrono::milliseconds> TQueueFaults::WaitLeft(const std::string& queue) const {
    const TClock::time_point now = Now();
    std::optional<std::chrono::milliseconds> left;
    for (const std::string& key : {queue, std::string()}) {
        const auto fault = faults_.find(key);
        if (fault == faults_.end()) continue;
        if (fault->second.Awaited) {
            // Its end is to be taken as soon as it has come.
            if (fault->second.Awaited->End() == TAwaitedCall::TEnd::Waiting)
                left = std::max(left.value_or(kAwaitedLook), kAwaitedLook);
            continue;
        }
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(fault->second.NotBefore - now);
        if (wait.count() > 0) left = std::max(left.value_or(wait), wait);
    }
    return left;
}

bool TQueueFaults::TakeAwaitedEnd(std::map<std::string, TFault>::iterator fault) {
    TFault& said = fault->second;
    switch (said.Awaited->End()) {
    case TAwaitedCall::TEnd::Waiting:
        lastFault_ = fault->first;
        awaiting_ = true;
        throw PrinterError(said.Said.Message(), said.Said.Printer(), true, said.Awaited);
    case TAwaitedCall::TEnd::Answered:
        // The scheduler answers again: the queue is asked anew.
        faults_.erase(fault);
        return false;
    case TAwaitedCall::TEnd::Unanswered:
        ++said.Failures;
        said.NotBefore = Now() + TRetryPauses::Pause(said.Failures);
        said.Said = said.Awaited->Error();
        said.Awaited.reset();
        return true;
    }
    return true;
}

void TQueueFaults::ThrowIfWaiting(const std::string& queue) {
    for (const std::string& key : {queue, std::string()}) {
        const auto fault = faults_.find(key);
        // The call it waited for did not answer: said now, by the first call after it.
        if (fault != faults_.end() && fault->second.Awaited && TakeAwaitedEnd(fault)) {
            lastFault_ = key;
            const PrinterError& said = faults_.at(key).Said;
            throw PrinterError(said.Message(), said.Printer());
        }
    }
    if (!WaitLeft(queue)) return;
    // What the queue said when it was last asked; the scheduler's own fault when it is the one
    // that waits. Nothing was asked now, so nothing was left unanswered.
    auto fault = faults_.find(queue);
    if (fault == faults_.end() || fault->second.NotBefore <= Now()) fault = faults_.find(std::string());
    lastFault_ = fault->first;
    const PrinterError& said = fault->second.Said;
    throw PrinterError(said.Message(), said.Printer());
}

void TQueueFaults::Failed(const std::string& queue, const PrinterError& error) {
    auto fault = faults_.try_emplace(queue, TFault{0, {}, error, nullptr}).first;
    lastFault_ = queue;
    if (error.Awaited()) {
        // Not the cause yet: the end of the call is.
        fault->second.Awaited = error.Awaited();
        awaiting_ = true;
        return;
    }
    ++fault->second.Failures;
    fault->second.NotBefore = Now() + TRetryPauses::Pause(fault->second.Failures);
    fault->second.Said = error;
}

void TQueueFaults::Accepted(const std::string& queue) {
    faults_.erase(queue);
    faults_.erase(std::string());
}

template <typename Call>
auto TQueueFaults::Ask(const std::string& queue, Call&& call) -> decltype(call()) {
    ThrowIfWaiting(queue);
    try {
        return call();
    } catch (const PrinterError& error) {
        Failed(queue, error);
        throw;
    }
}

std::vector<TPrinterQueue> TQueueFaults::Queues() {
    auto queues = Ask({}, [this] { return printers_.Queues(); });
    faults_.erase(std::string());  // the scheduler answers
    return queues;
}

std::string TQueueFaults::DefaultQueue() {
    auto queue = Ask({}, [this] { return printers_.DefaultQueue(); });
    faults_.erase(std::string());
    return queue;
}

TQueueAttributes TQueueFaults::Attributes(const std::string& queue) {
    return Ask(queue, [&] { return printers_.Attributes(queue); });
}

std::unique_ptr<IPrintJob> TQueueFaults::StartJob(const std::string& queue, const TJobTicket& ticket) {
    auto job = Ask(queue, [&] { return printers_.StartJob(queue, ticket); });
    return std::make_unique<TJob>(*this, queue, std::move(job));
}

TJobFate TQueueFaults::AskJob(const std::string& scheduler, const std::string& queue, int id,
                              const std::string& title) {
    return Ask(queue, [&] { return printers_.AskJob(scheduler, queue, id, title); });
}

int TQueueFaults::FindJob(const std::string& scheduler, const std::string& queue, const std::string& uuid) {
    return Ask(queue, [&] { return printers_.FindJob(scheduler, queue, uuid); });
}

}  // namespace sg
