#pragma once

#include "printfile/IJobfeedEngine.h"

#include <functional>
#include <string>

namespace sg {

// Jobfeed's engine until the print engine is wired in: it says that nothing can be printed yet
// and prints nothing, so the file stays where it is.
class TPendingJobEngine : public IJobfeedEngine {
public:
    explicit TPendingJobEngine(std::function<void(const std::string&)> report) : report_(std::move(report)) {}

    bool CanPrint(const TJobfeedOptions&) override { return true; }
    bool PrintFile(const std::string& fileName, const TJobfeedOptions& options) override;

private:
    std::function<void(const std::string&)> report_;
};

}  // namespace sg
