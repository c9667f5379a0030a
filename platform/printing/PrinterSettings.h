#pragma once

#include "platform/printing/TPrinter.h"

#include <string>
#include <string_view>
#include <vector>

namespace sg {

// Helpers of the settings editors and the print engine over the program's printer: the device
// mode's paper, bin, duplex and orientation, the lists of papers and bins, printer names, and
// the test for text-only printers. Texts are Windows-1250.

// One entry of a paper or bin list: the driver's name and the number the settings store.
struct TPrinterListItem {
    std::string name;
    int id = 0;

    bool operator==(const TPrinterListItem&) const = default;
};
using PrinterList = std::vector<TPrinterListItem>;

// Orientation as these helpers take it (the device mode itself says 1 portrait, 2 landscape);
// any other value leaves the orientation alone.
inline constexpr int kPagePortrait = 0;
inline constexpr int kPageLandscape = 1;

// Longest paper and bin names in the lists.
inline constexpr size_t kPaperNameLength = 64;
inline constexpr size_t kBinNameLength = 24;

// Sets the paper, bin, duplex and orientation of the current printer's device mode and answers
// whether any of them was set. The first call of a job (resetDone false) starts from the driver's
// defaults and sets resetDone; later calls of the job build on the earlier ones. A paper or bin
// the printer does not offer is skipped. Duplex is set when forced or asked for (mode 2 long
// edge, 3 short edge, anything else one-sided). False when the printer has no device mode.
bool SetPrinterProperties(TPrinter& printer, bool& resetDone, int paperId, int binId, int duplexMode, bool forceDuplex,
                          int orientation);
// The same for the orientation alone.
bool SetPrinterPageOrientation(TPrinter& printer, bool& resetDone, int orientation);

// The installed printer's name as the printer list holds it; empty when no printer matches. A
// scheduler that cannot be asked is a PrinterError here, so that it is not taken for a missing
// printer.
std::string CheckPrinterName(TPrinter& printer, std::string_view name);

// The current printer's papers or bins (names shortened to kPaperNameLength and kBinNameLength),
// in the driver's order; with withDefault, led by "Výchozí nastavení" with id 0. Only that entry
// when the printer cannot tell.
PrinterList LoadPrinterPapers(TPrinter& printer, bool withDefault);
PrinterList LoadPrinterBins(TPrinter& printer, bool withDefault);

// The position of a paper or bin number in the current printer's list (without the default
// entry); -1 when the printer does not offer it.
int GetPrinterPageFormatId(TPrinter& printer, int paperId);
int GetPrinterBinId(TPrinter& printer, int binId);
// The paper whose name is the text (letter case aside) or, failing that, the first whose name
// contains it: its number with returnId, else its position; -1 when none (or the text is empty).
int GetPrinterPageFormatIdFromString(TPrinter& printer, std::string_view text, bool returnId);

// Whether the named printer takes its data raw (IsTextOnlyQueue); false when no printer matches.
// A PrinterError when the scheduler cannot be asked.
bool GenericTextOnlyPrinter(TPrinter& printer, std::string_view printerName);

}  // namespace sg
