#pragma once

#include "monitor/IPrintEngine.h"

#include <functional>
#include <string>

namespace sg {

// The monitor's engine until the print engine is wired in: it prints nothing, says so once, and
// answers false, so every spool file stays where it is.
class TPendingEngine : public IPrintEngine {
public:
    explicit TPendingEngine(std::function<void(const std::string&)> report) : report_(std::move(report)) {}

    bool PrintFile(const std::string& fileName, const TPathRec& path) override;
    bool Busy() const override { return busy_; }
    void SetBusy(bool busy) override { busy_ = busy; }
    void SetCancelled(bool) override {}

private:
    std::function<void(const std::string&)> report_;
    bool busy_ = false;
    bool reported_ = false;
};

}  // namespace sg
