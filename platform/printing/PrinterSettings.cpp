/*
 * Writes paper, bin, duplex and orientation choices into a TPrinter's device mode, and lists or
 * looks up the printer's papers and bins. Device-mode writes go through JobDevMode, which resets
 * to the driver's defaults once per job through the caller's resetDone flag. Each write also sets
 * its field bit. The paper and bin lookups go through CapabilitiesOf, which turns a PrinterError
 * from the capability query into null, so they return the default entry alone, an empty list or -1
 * instead of throwing.
 */
#include "platform/printing/PrinterSettings.h"

#include "base/text/Ansi.h"
#include "base/text/GStrUtils.h"
#include "platform/printing/PrinterError.h"

namespace sg {
namespace {

// Built once on first use and converted to Windows-1250 like the other texts.
const std::string& DefaultEntryName() {
    static const std::string name = Utf8ToAnsi("Výchozí nastavení");
    return name;
}

// The current printer's capabilities; nullptr when the printer cannot tell.
const TPrinterCapabilities* CapabilitiesOf(TPrinter& printer) {
    // Only PrinterError is caught; any other exception passes to the caller.
    try {
        return &printer.Capabilities();
    } catch (const PrinterError&) { return nullptr; }
}

// The device mode to change, reset to the driver's defaults at the first call of a job.
TDevMode* JobDevMode(TPrinter& printer, bool& resetDone) {
    // resetDone belongs to the caller, so the reset happens once per job across both
    // SetPrinterProperties and SetPrinterPageOrientation.
    if (!resetDone) {
        printer.ResetDevMode();
        resetDone = true;
    }
    // Null when the printer has no device mode; both callers check for that.
    return printer.DevModeHandle();
}

// Returns true only when it writes. A value other than kPagePortrait or kPageLandscape, or an
// orientation already in place, leaves the device mode and its field bits untouched.
bool ApplyOrientation(TDevMode& devMode, int orientation) {
    int wanted = 0;
    if (orientation == kPagePortrait) wanted = kDmOrientPortrait;
    if (orientation == kPageLandscape) wanted = kDmOrientLandscape;
    if (wanted == 0 || devMode.orientation == wanted) return false;
    devMode.orientation = wanted;
    devMode.fields |= kDmOrientation;
    return true;
}

// Item needs name and id members. Each item's name is cut to nameLength characters, but the
// default entry is not cut.
template <typename Item>
PrinterList ListOf(const std::vector<Item>& items, bool withDefault, size_t nameLength) {
    PrinterList list;
    if (withDefault) list.push_back({DefaultEntryName(), 0});
    for (const auto& item : items) list.push_back({item.name.substr(0, nameLength), item.id});
    return list;
}

// Returns the position in the driver's list, not the id, since ids need not be consecutive.
template <typename Item>
int PositionOf(const std::vector<Item>& items, int id) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

bool SetPrinterProperties(TPrinter& printer, bool& resetDone, int paperId, int binId, int duplexMode, bool forceDuplex,
                          int orientation) {
    TDevMode* devMode = JobDevMode(printer, resetDone);
    if (devMode == nullptr) return false;
    bool changed = false;
    // GetPrinterPageFormatId confirms that the printer offers this paper. An unknown id or
    // unreadable capabilities skips the paper but not the settings that follow.
    if (paperId > 0 && GetPrinterPageFormatId(printer, paperId) >= 0) {
        devMode->paperSize = paperId;
        devMode->fields |= kDmPaperSize;
        changed = true;
    }
    if (binId > 0 && GetPrinterBinId(printer, binId) >= 0) {
        devMode->defaultSource = binId;
        devMode->fields |= kDmDefaultSource;
        changed = true;
    }
    // A duplexMode of kDmDupVertical or kDmDupHorizontal picks that edge. Any other positive mode,
    // or forceDuplex with any mode, writes kDmDupSimplex, so forceDuplex with 0 forces one-sided
    // printing.
    if (forceDuplex || duplexMode > 0) {
        devMode->duplex = duplexMode == kDmDupVertical     ? kDmDupVertical
                          : duplexMode == kDmDupHorizontal ? kDmDupHorizontal
                                                           : kDmDupSimplex;
        devMode->fields |= kDmDuplex;
        changed = true;
    }
    if (ApplyOrientation(*devMode, orientation)) changed = true;
    return changed;
}

bool SetPrinterPageOrientation(TPrinter& printer, bool& resetDone, int orientation) {
    TDevMode* devMode = JobDevMode(printer, resetDone);
    return devMode != nullptr && ApplyOrientation(*devMode, orientation);
}

std::string CheckPrinterName(TPrinter& printer, std::string_view name) {
    const int index = printer.IndexOf(name);
    // Returns the list's entry at IndexOf's position rather than the name given, so callers store
    // the installed spelling.
    return index >= 0 ? printer.Printers()[static_cast<size_t>(index)] : std::string();
}

PrinterList LoadPrinterPapers(TPrinter& printer, bool withDefault) {
    const TPrinterCapabilities* caps = CapabilitiesOf(printer);
    // With no capabilities an empty vector is listed, so the result is the default entry alone, or
    // empty without withDefault.
    return ListOf(caps != nullptr ? caps->papers : std::vector<TPrinterPaper>{}, withDefault, kPaperNameLength);
}

PrinterList LoadPrinterBins(TPrinter& printer, bool withDefault) {
    const TPrinterCapabilities* caps = CapabilitiesOf(printer);
    return ListOf(caps != nullptr ? caps->bins : std::vector<TPrinterBin>{}, withDefault, kBinNameLength);
}

int GetPrinterPageFormatId(TPrinter& printer, int paperId) {
    const TPrinterCapabilities* caps = CapabilitiesOf(printer);
    return caps != nullptr ? PositionOf(caps->papers, paperId) : -1;
}

int GetPrinterBinId(TPrinter& printer, int binId) {
    const TPrinterCapabilities* caps = CapabilitiesOf(printer);
    return caps != nullptr ? PositionOf(caps->bins, binId) : -1;
}

int GetPrinterPageFormatIdFromString(TPrinter& printer, std::string_view text, bool returnId) {
    const std::string key = SUpper(text);
    const TPrinterCapabilities* caps = CapabilitiesOf(printer);
    // An empty key would match every name in the substring pass, so it is refused here.
    if (key.empty() || caps == nullptr) return -1;
    const auto& papers = caps->papers;
    int found = -1;
    // Runs the exact pass first; found >= 0 stops each loop at its first hit and skips the second
    // loop.
    for (size_t i = 0; i < papers.size() && found < 0; ++i) {
        if (SUpper(papers[i].name) == key) found = static_cast<int>(i);
    }
    // "A4" must not pick "A4 Extra" because the driver happens to list that one first.
    for (size_t i = 0; i < papers.size() && found < 0; ++i) {
        // The key may sit anywhere in the name: "LEGAL" finds "US Legal".
        if (SUpper(papers[i].name).find(key) != std::string::npos) found = static_cast<int>(i);
    }
    if (found < 0) return -1;
    // With returnId, gives the stored paper number; otherwise gives the position, counted the way
    // GetPrinterPageFormatId counts it.
    return returnId ? papers[static_cast<size_t>(found)].id : found;
}

bool GenericTextOnlyPrinter(TPrinter& printer, std::string_view printerName) {
    // IndexOf's position is used to index Queues(), so the printer's name list and its queue list
    // must share one order.
    const int index = printer.IndexOf(printerName);
    return index >= 0 && IsTextOnlyQueue(printer.Queues()[static_cast<size_t>(index)]);
}

}  // namespace sg
