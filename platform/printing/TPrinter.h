#pragma once

#include "platform/printing/IPrinterSystem.h"
#include "platform/printing/TDevMode.h"
#include "platform/printing/TPrinterCapabilities.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sg {

// The program's printer: the list of installed printers, the current one, and its device mode
// (paper, bin, duplex, orientation) that goes with every page job sent to it. Names are the
// queue names as Windows-1250 text; a name matches a queue by its name or its description
// (PrinterNames.h).
//
// The list is read from the scheduler on first use and again on Refresh. A scheduler that cannot
// be asked is a PrinterError, not an empty list.
class TPrinter {
public:
    static constexpr int kDefaultPrinter = -1;

    explicit TPrinter(IPrinterSystem& system);

    IPrinterSystem& System() { return system_; }

    // The installed printers' names, in the scheduler's order.
    const std::vector<std::string>& Printers();
    const std::vector<TPrinterQueue>& Queues();
    // Reads the list again; the current printer stays current when it is still installed (else
    // the default printer becomes current). Capabilities are read afresh.
    void Refresh();
    // The index of the printer that the name matches; -1 when none does.
    int IndexOf(std::string_view name);
    // The index of the default printer; -1 when there is none. Without a default queue, a lone
    // queue counts as the default.
    int DefaultIndex();

    // The current printer: an index in Printers(), or kDefaultPrinter for the default one.
    int PrinterIndex() const { return index_; }
    // Makes a printer current; its device mode is read when next asked for. An index outside
    // the list is a PrinterError.
    void SetPrinterIndex(int index);
    // Whether there is a current printer (the default one may not exist).
    bool HasPrinter();
    // The current printer's name ("" when there is none).
    std::string PrinterName();
    // The current printer's queue (UTF-8); a PrinterError when there is none.
    const TPrinterQueue& CurrentQueue();

    // What the current printer offers; read once per printer (and again after ResetDevMode).
    const TPrinterCapabilities& Capabilities();

    // The current printer's device mode, read when first asked for; nullptr when there is no
    // current printer or the scheduler cannot tell what it offers (LastError says why).
    TDevMode* DevModeHandle();
    // Back to the driver's defaults, read afresh from the scheduler. False (LastError says why)
    // when they cannot be read; the device mode is then gone.
    bool ResetDevMode();
    const std::string& LastError() const { return lastError_; }

    // The current device mode's page at the printer's resolution; a PrinterError when the printer
    // has no device mode.
    TPageGeometry Page();

    // The job options of the current device mode.
    std::vector<TJobOption> JobOptions();
    // Page jobs on the current printer with the current device mode; the title is
    // Windows-1250. They answer the job id; every failure is a PrinterError.
    std::unique_ptr<IPrintJob> StartJob(std::string_view title, std::string_view format);
    int PrintDocument(std::string_view title, std::string_view format, std::string_view data);
    int PrintFile(std::string_view title, std::string_view format, const std::filesystem::path& file);

private:
    void LoadList();
    int ResolvedIndex();
    TJobTicket Ticket(std::string_view title, std::string_view format);

    IPrinterSystem& system_;
    bool listLoaded_ = false;
    std::vector<TPrinterQueue> queues_;
    std::vector<std::string> names_;
    std::string defaultQueue_;
    int index_ = kDefaultPrinter;
    std::optional<TPrinterCapabilities> caps_;
    std::optional<TDevMode> devMode_;
    std::string lastError_;
};

}  // namespace sg
