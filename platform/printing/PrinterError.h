#pragma once

#include "base/SpoolgateError.h"

#include <string>

namespace sg {

// A printer or the print scheduler failed: a queue that does not exist, a scheduler that cannot be
// reached, a job that was refused or did not take all of its data. The message is Windows-1250
// text for people; Printer() names the queue concerned (empty when none is).
class PrinterError : public SpoolgateError {
public:
    PrinterError(const std::string& message, std::string printer)
        : SpoolgateError(message), printer_(std::move(printer)) {}

    const std::string& Printer() const noexcept { return printer_; }
    const char* ClassName() const noexcept override { return "PrinterError"; }

private:
    std::string printer_;
};

// "Tiskárna [name] není nainstalována": the printer's name matches no installed printer.
PrinterError PrinterNotInstalled(const std::string& name);

}  // namespace sg
