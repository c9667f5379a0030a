#pragma once

#include "platform/printing/PrinterSettings.h"

#include <string>

namespace sg {

class TPrinter;

// The paper and bin lists of a printer as the setup program's printer choices show them, each
// led by an entry of number 0. For the internal PDF writer the writer's page formats and the
// single bin "Výchozí nastavení"; otherwise the printer's papers and bins with the first entry
// named "Podle výchozího nastavení tiskárny". A name that is no installed printer gives the lists
// of the default printer. The printer's current choice is left as it was, also after an error
// (a PrinterError when the scheduler cannot be asked).
struct TPaperBinLists {
    PrinterList papers;
    PrinterList bins;
};

TPaperBinLists LoadPaperBinLists(TPrinter& printer, const std::string& printerName, bool internalPdf);

// The four duplex entries with their numbers 0 to 3.
PrinterList DuplexModeList();

}  // namespace sg
