#pragma once

#include "base/SpoolgateError.h"

#include <memory>
#include <string>

namespace sg {

class TAwaitedCall;

// A printer or the print scheduler failed: a queue that does not exist, a scheduler that cannot be
// reached, a job that was refused or did not take all of its data. The message is Windows-1250
// text for people; Printer() names the queue concerned (empty when none is).
class PrinterError : public SpoolgateError {
public:
    PrinterError(const std::string& message, std::string printer, bool unanswered = false,
                 std::shared_ptr<const TAwaitedCall> awaited = nullptr)
        : SpoolgateError(message),
          printer_(std::move(printer)),
          unanswered_(unanswered || awaited != nullptr),
          awaited_(std::move(awaited)) {}

    const std::string& Printer() const noexcept { return printer_; }
    // The scheduler took the request but gave no answer (it went silent, or the connection broke):
    // what the request asked for may have happened or not.
    bool Unanswered() const noexcept { return unanswered_; }
    // The request still waits for its answer: its caller stopped waiting (it has other work, see
    // SetCupsCallPatience), and the call goes on by itself until it ends, as this tells. Null for
    // any other failure. Such a failure is not the cause yet: the call's end is.
    const std::shared_ptr<const TAwaitedCall>& Awaited() const noexcept { return awaited_; }
    const char* ClassName() const noexcept override { return "PrinterError"; }

private:
    std::string printer_;
    bool unanswered_ = false;
    std::shared_ptr<const TAwaitedCall> awaited_;
};

// "Tiskárna [name] není nainstalována": the printer's name matches no installed printer.
PrinterError PrinterNotInstalled(const std::string& name);

}  // namespace sg
