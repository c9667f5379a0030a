#pragma once

#include "platform/printing/IPrinterSystem.h"
#include "platform/printing/TAwaitedCall.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sg::test {

// A print scheduler in memory for tests: queues and their attributes as the test sets them, and
// a record of every job. Failures are scripted: an unreachable scheduler, a queue that refuses
// jobs, or one that stops taking data after some bytes.
class FakePrinterSystem final : public IPrinterSystem {
public:
    struct Job {
        std::string queue;
        TJobTicket ticket;
        int id = 0;
        std::string data;
        bool finished = false;
        bool cancelled = false;
    };

    // Adds a queue; attributes default to none (a raw queue).
    void AddQueue(TPrinterQueue queue, TQueueAttributes attributes = {});
    void SetDefault(std::string queue) { default_ = std::move(queue); }
    // Every call fails as if the scheduler were down.
    void SetReachable(bool reachable) { reachable_ = reachable; }
    // Every call fails as one that its caller left to go on by itself, until the call is null.
    void LeaveCallsTo(std::shared_ptr<const TAwaitedCall> call) { awaited_ = std::move(call); }
    // Jobs on the queue are refused, or taken again.
    void RefuseJobs(const std::string& queue) { refusing_.push_back(queue); }
    void AcceptJobs(const std::string& queue) { std::erase(refusing_, queue); }
    // Jobs on the queue take this many bytes and fail on the write that goes beyond.
    void LimitData(const std::string& queue, size_t bytes) { limits_[queue] = bytes; }

    // Every job started so far, in order.
    const std::vector<std::shared_ptr<Job>>& Jobs() const { return jobs_; }
    // How often each call was made.
    int QueueCalls() const { return queueCalls_; }
    int AttributeCalls() const { return attributeCalls_; }
    // How often a job was asked for, refused ones included.
    int JobCalls() const { return jobCalls_; }

    std::vector<TPrinterQueue> Queues() override;
    std::string DefaultQueue() override;
    TQueueAttributes Attributes(const std::string& queue) override;
    std::unique_ptr<IPrintJob> StartJob(const std::string& queue, const TJobTicket& ticket) override;

private:
    void CheckReachable() const;

    std::vector<TPrinterQueue> queues_;
    std::map<std::string, TQueueAttributes> attributes_;
    std::string default_;
    bool reachable_ = true;
    std::shared_ptr<const TAwaitedCall> awaited_;
    std::vector<std::string> refusing_;
    std::map<std::string, size_t> limits_;
    std::vector<std::shared_ptr<Job>> jobs_;
    int queueCalls_ = 0;
    int attributeCalls_ = 0;
    int jobCalls_ = 0;
};

}  // namespace sg::test
