#pragma once

#include "gui/pdf/IPdfPrinting.h"

namespace sg {

class IPrinterSystem;

// The PDF viewer's printers: the queues of the print scheduler (CUPS), each print one PDF job.
class TSchedulerPdfPrinting final : public IPdfPrinting {
public:
    explicit TSchedulerPdfPrinting(IPrinterSystem& printers) : printers_(printers) {}

    std::vector<std::string> Printers() override;
    std::string DefaultPrinter() override;
    void PrintPdf(const std::string& printer, const std::string& title, std::string_view pdf, int copies) override;

private:
    IPrinterSystem& printers_;
};

}  // namespace sg
