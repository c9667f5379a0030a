#pragma once

// Private to the CUPS printer layer: one job on its own connection.

#include "platform/printing/CupsConnection.h"
#include "platform/printing/IPrinterSystem.h"

#include <string>

namespace sg::cups {

class CupsPrintJob final : public IPrintJob {
public:
    // Creates the job, whose document opens with the first Write (or Finish); a PrinterError when
    // the queue refuses.
    CupsPrintJob(const std::string& queue, const TJobTicket& ticket);
    ~CupsPrintJob() override;

    int Id() const override { return id_; }
    void Write(std::string_view data) override;
    void Finish() override;
    bool Cancel() noexcept override;

private:
    enum class State { Sending, Finished, Withdrawn };

    void StartDocument();
    void SendHeld();
    [[noreturn]] void Withdraw(const char* message);

    std::string queue_;
    std::string title_;
    std::string format_;
    bool started_ = false;
    std::string held_;  // written, not yet sent: sent in blocks, each block one call of the layer
    Connection http_;
    int id_ = 0;
    State state_ = State::Sending;
    bool cancelled_ = false;  // the scheduler confirmed the withdrawal
};

}  // namespace sg::cups
