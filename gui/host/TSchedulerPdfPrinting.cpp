/*
 * Exposes the printer system's queues to the PDF viewer, converting names between the program's
 * ANSI strings and UTF-8, and submits each print as one PDF job.
 */
#include "gui/host/TSchedulerPdfPrinting.h"

#include "base/text/Ansi.h"
#include "platform/printing/IPrinterSystem.h"

#include <algorithm>

namespace sg {

std::vector<std::string> TSchedulerPdfPrinting::Printers() {
    std::vector<std::string> names;
    for (const TPrinterQueue& queue : printers_.Queues()) names.push_back(Utf8ToAnsi(queue.name));
    return names;
}

std::string TSchedulerPdfPrinting::DefaultPrinter() { return Utf8ToAnsi(printers_.DefaultQueue()); }

void TSchedulerPdfPrinting::PrintPdf(const std::string& printer, const std::string& title, std::string_view pdf,
                                     int copies) {
    TJobTicket ticket;
    ticket.title = AnsiToUtf8(title);
    ticket.format = std::string(kPdfDocument);
    // Copies are clamped to 1..99 and sent only above one: 150 sends "99", while 0 or 1 add no
    // option.
    if (copies > 1) ticket.options.push_back({"copies", std::to_string(std::clamp(copies, 1, 99))});
    SubmitDocument(printers_, AnsiToUtf8(printer), ticket, pdf);
}

}  // namespace sg
