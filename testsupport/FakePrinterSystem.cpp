/*
 * Implements the in-memory scheduler. Counted calls first bump their counter, then every call
 * checks reachability, and after that reads the queues and attributes the test set. StartJob
 * creates a Job record that is shared between jobs_ and the returned FakeJob, so the test still
 * sees the written data and the job's state after the caller drops the job.
 */
#include "testsupport/FakePrinterSystem.h"

#include "platform/printing/PrinterError.h"

#include <algorithm>

namespace sg::test {
namespace {

// Once a job is finished or cancelled, Write and Finish throw; destroying a job that was not
// finished marks it cancelled.
class FakeJob final : public IPrintJob {
public:
    FakeJob(std::shared_ptr<FakePrinterSystem::Job> job, std::optional<size_t> limit)
        : job_(std::move(job)), limit_(limit) {}

    int Id() const override { return job_->id; }

    void Write(std::string_view data) override {
        if (job_->finished || job_->cancelled) throw PrinterError("job is closed", job_->queue);
        // The limit applies to the running total. With a limit of 10 and 6 bytes already written,
        // a 5-byte write cancels the job and stores none of those bytes, so data keeps 6 bytes.
        if (limit_ && job_->data.size() + data.size() > *limit_) {
            job_->cancelled = true;
            throw PrinterError("the printer took only part of the data", job_->queue);
        }
        job_->data += data;
    }

    void Finish() override {
        if (job_->finished || job_->cancelled) throw PrinterError("job is closed", job_->queue);
        job_->finished = true;
    }

    // Returns whether the job ends up cancelled: false after Finish, true otherwise, including on
    // repeated calls.
    bool Cancel() noexcept override {
        if (!job_->finished) job_->cancelled = true;
        return job_->cancelled;
    }

    ~FakeJob() override {
        if (!job_->finished) job_->cancelled = true;
    }

private:
    std::shared_ptr<FakePrinterSystem::Job> job_;
    std::optional<size_t> limit_;
};

}  // namespace

void FakePrinterSystem::AddQueue(TPrinterQueue queue, TQueueAttributes attributes) {
    attributes_[queue.name] = std::move(attributes);
    queues_.push_back(std::move(queue));
}

void FakePrinterSystem::CheckReachable() const {
    // The left-alone call is checked first, so it wins when the scheduler is also set unreachable.
    if (awaited_) throw PrinterError("no answer yet", {}, true, awaited_);
    if (!reachable_) throw PrinterError("the scheduler is not reachable", {});
}

std::vector<TPrinterQueue> FakePrinterSystem::Queues() {
    // The counter goes up before the check, so failed calls are counted too.
    ++queueCalls_;
    CheckReachable();
    return queues_;
}

std::string FakePrinterSystem::DefaultQueue() {
    CheckReachable();
    return default_;
}

TQueueAttributes FakePrinterSystem::Attributes(const std::string& queue) {
    ++attributeCalls_;
    CheckReachable();
    const auto found = attributes_.find(queue);
    if (found == attributes_.end()) throw PrinterError("no such queue", queue);
    return found->second;
}

std::unique_ptr<IPrintJob> FakePrinterSystem::StartJob(const std::string& queue, const TJobTicket& ticket) {
    ++jobCalls_;
    CheckReachable();
    // An unknown queue is rejected before the refusal check; AddQueue always makes an attributes
    // entry, even an empty one, so every added queue counts as known.
    if (!attributes_.contains(queue)) throw PrinterError("no such queue", queue);
    if (std::find(refusing_.begin(), refusing_.end(), queue) != refusing_.end()) {
        throw PrinterError("the queue refuses jobs", queue);
    }
    auto job = std::make_shared<Job>();
    job->queue = queue;
    job->ticket = ticket;
    // Ids start at 1 and follow start order, so a job's id is its position in Jobs() plus one.
    job->id = static_cast<int>(jobs_.size()) + 1;
    jobs_.push_back(job);
    const auto limit = limits_.find(queue);
    // A queue without a LimitData call gets no limit.
    return std::make_unique<FakeJob>(job, limit != limits_.end() ? std::optional<size_t>(limit->second) : std::nullopt);
}

}  // namespace sg::test
