#pragma once

// Private to the CUPS printer layer: one job on its own connection.

#include "platform/printing/CupsConnection.h"
#include "platform/printing/IPrinterSystem.h"

#include <atomic>
#include <memory>
#include <string>

namespace sg::cups {

class CupsPrintJob final : public IPrintJob {
public:
    // Creates the job, whose document opens with the first Write (or Finish); a PrinterError when
    // the queue refuses.
    CupsPrintJob(const std::string& queue, const TJobTicket& ticket);
    ~CupsPrintJob() override;

    int Id() const override { return line_->Id; }
    void Write(std::string_view data) override;
    void Finish() override;
    bool Cancel() noexcept override;

private:
    enum class State { Sending, Finished, Withdrawn };

    // What the job's calls to the scheduler use: shared with each call, which may go on after the
    // job has given it up (see RunCupsCall).
    struct TLine {
        std::string Queue;
        std::string Title;
        std::string Format;
        bool Started = false;
        Connection Http;
        int Id = 0;
        std::atomic<bool> Cancelled{false};  // a withdrawal the scheduler confirmed

        void StartDocument();
        // Sends the bytes; the job is withdrawn when the scheduler does not take them all.
        void Send(const std::string& data);
        [[noreturn]] void Withdraw(const char* message);
        // Withdraws the job on a connection of its own; whether the scheduler confirmed it.
        bool Cancel();
    };

    // The held bytes go to the scheduler, once: taken or not, they are no longer held.
    void SendHeld();

    std::shared_ptr<TLine> line_;
    std::string held_;  // written, not yet sent: sent in blocks, each block one call of the layer
    State state_ = State::Sending;
};

}  // namespace sg::cups
