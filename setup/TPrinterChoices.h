#pragma once

#include "platform/printing/IPrinterSystem.h"
#include "platform/printing/TPrinterCapabilities.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sg {

// The printers, papers and bins the settings window offers: the scheduler's own queues (never a
// network discovery), asked once, and each queue's papers and bins asked once per window, so that
// choosing printers back and forth does not wait on a driver again. A scheduler that cannot be
// asked offers no printers. Texts are Windows-1250.
class TPrinterChoices {
public:
    using TEntries = std::vector<std::pair<std::string, int>>;

    // system may be null: no printers.
    explicit TPrinterChoices(IPrinterSystem* system) : system_(system) {}

    const std::vector<std::string>& Printers();
    bool AnyPrinter() { return !Printers().empty(); }
    std::string DefaultPrinter();
    // The queue of a printer name as the settings write it ("Výchozí tiskárna": the default queue);
    // empty when it is not installed.
    std::string QueueOf(const std::string& printerName);

    // The printer's papers and bins after a first entry of number 0, "Podle výchozího nastavení
    // tiskárny"; only that entry for a printer that is not installed.
    TEntries Papers(const std::string& printerName);
    TEntries Bins(const std::string& printerName);

private:
    const TPrinterCapabilities* Capabilities(const std::string& printerName);

    IPrinterSystem* system_;
    std::optional<std::vector<TPrinterQueue>> queues_;
    std::vector<std::string> names_;
    std::optional<std::string> default_;
    std::map<std::string, std::optional<TPrinterCapabilities>> cache_;
};

}  // namespace sg
