#pragma once

#include "engine/TPrintObject.h"
#include "monitor/IPrintEngine.h"
#include "monitor/TQueueFaults.h"
#include "platform/spool/TJournaledPrinterSystem.h"

namespace sg {

// The monitor's way into the print engine: one spool file per call, with its folder's code page,
// control codes and copies (PrintSpoolFile), on the engine the monitor keeps for its whole life.
// With the printer system the engine prints through, the file's printer jobs are journaled there;
// with the queue faults under it, the queues that refuse or do not answer are known.
class TEnginePrinter : public IPrintEngine {
public:
    explicit TEnginePrinter(TPrintObject& engine, TJournaledPrinterSystem* printers = nullptr,
                            TQueueFaults* queues = nullptr)
        : engine_(engine), printers_(printers), queues_(queues) {}

    bool PrintFile(const std::string& fileName, const TPathRec& path, const TFileIdentity& checked) override;
    bool Busy() const override { return engine_.Busy; }
    void SetBusy(bool busy) override { engine_.Busy = busy; }
    void SetCancelled(bool cancelled) override { engine_.Request.Cancelled = cancelled; }
    TTestPrintSettings TestPrintSettings() const override;
    void SetTestPrintSettings(const TTestPrintSettings& settings) override;
    void SetSyncBatch(TSyncBatch* batch) override { engine_.Request.SyncBatch = batch; }
    std::optional<std::string> FailingQueue() const override {
        return queues_ != nullptr ? queues_->LastFault() : std::nullopt;
    }
    std::optional<std::chrono::milliseconds> QueueWaitLeft(const std::string& queue) const override {
        return queues_ != nullptr ? queues_->WaitLeft(queue) : std::nullopt;
    }
    void ForgetQueueFaults() override {
        if (queues_ != nullptr) queues_->Clear();
    }
    bool SchedulerAwaited() const override { return queues_ != nullptr && queues_->Awaiting(); }

private:
    TPrintObject& engine_;
    TJournaledPrinterSystem* printers_;
    TQueueFaults* queues_;
};

}  // namespace sg
