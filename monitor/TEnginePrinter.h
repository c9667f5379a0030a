#pragma once

#include "engine/TPrintObject.h"
#include "monitor/IPrintEngine.h"
#include "platform/spool/TJournaledPrinterSystem.h"

namespace sg {

// The monitor's way into the print engine: one spool file per call, with its folder's code page,
// control codes and copies (PrintSpoolFile), on the engine the monitor keeps for its whole life.
// With the printer system the engine prints through, the file's printer jobs are journaled there.
class TEnginePrinter : public IPrintEngine {
public:
    explicit TEnginePrinter(TPrintObject& engine, TJournaledPrinterSystem* printers = nullptr)
        : engine_(engine), printers_(printers) {}

    bool PrintFile(const std::string& fileName, const TPathRec& path, const TFileIdentity& checked) override;
    bool Busy() const override { return engine_.Busy; }
    void SetBusy(bool busy) override { engine_.Busy = busy; }
    void SetCancelled(bool cancelled) override { engine_.Request.Cancelled = cancelled; }
    TTestPrintSettings TestPrintSettings() const override;
    void SetTestPrintSettings(const TTestPrintSettings& settings) override;
    void SetSyncBatch(TSyncBatch* batch) override { engine_.Request.SyncBatch = batch; }

private:
    TPrintObject& engine_;
    TJournaledPrinterSystem* printers_;
};

}  // namespace sg
