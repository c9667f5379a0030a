#pragma once

#include "platform/printing/IPrinterSystem.h"

namespace sg {

// The print scheduler CUPS, reached the way the client library finds it (CUPS_SERVER, the
// client configuration, or the local socket). Each call uses a connection of its own, so one
// object may serve several threads.
//
// Queues are the scheduler's own queues (printers found on the network but not installed are
// not listed). Paper and bin names are the driver's (its PPD) where the queue has one, else
// the client library's names for the media and sources.
class TCupsPrinterSystem final : public IPrinterSystem {
public:
    std::vector<TPrinterQueue> Queues() override;
    std::string DefaultQueue() override;
    TQueueAttributes Attributes(const std::string& queue) override;
    std::unique_ptr<IPrintJob> StartJob(const std::string& queue, const TJobTicket& ticket) override;
    std::string Scheduler() override;
    TJobFate AskJob(const std::string& scheduler, const std::string& queue, int id, const std::string& title) override;
    bool CancelJob(const std::string& scheduler, const std::string& queue, int id) noexcept override;
    int FindJob(const std::string& scheduler, const std::string& queue, const std::string& uuid) override;
};

}  // namespace sg
