/*
 * Builds the paper and bin choice lists, either from the internal PDF writer's page formats or
 * from a printer's driver, and offers the fixed duplex list. For a real printer, a scope object
 * makes the named printer current on the shared TPrinter only while its papers and bins are read,
 * then puts the earlier index back.
 */
#include "setup/PaperBinLists.h"

#include "base/text/Ansi.h"
#include "platform/printing/TPrinter.h"
#include "settings/CodeTableLists.h"

namespace sg {

namespace {

// Puts the printer of the name in place for the reading and back afterwards.
class TCurrentPrinterScope {
public:
    TCurrentPrinterScope(TPrinter& printer, const std::string& name)
        : printer_(printer), saved_(printer.PrinterIndex()) {
        printer.SetPrinterIndex(printer.IndexOf(name));
    }
    ~TCurrentPrinterScope() {
        // Restoring can throw, and an exception leaving a destructor ends the program, so it is
        // caught here.
        try {
            printer_.SetPrinterIndex(saved_);
        } catch (...) {
            // The list changed meanwhile: the default printer stays current.
        }
    }
    TCurrentPrinterScope(const TCurrentPrinterScope&) = delete;
    TCurrentPrinterScope& operator=(const TCurrentPrinterScope&) = delete;

private:
    TPrinter& printer_;
    int saved_;
};

}  // namespace

TPaperBinLists LoadPaperBinLists(TPrinter& printer, const std::string& printerName, bool internalPdf) {
    TPaperBinLists lists;
    if (internalPdf) {
        std::vector<std::pair<std::string, int>> formats;
        LoadPdfInternaPageFormats(formats);
        for (auto& [name, id] : formats) lists.papers.push_back({name, id});
        lists.bins.push_back({Utf8ToAnsi("Výchozí nastavení"), 0});
        return lists;
    }
    const std::string byPrinter = Utf8ToAnsi("Podle výchozího nastavení tiskárny");
    // With no printers installed, the scope and the driver reads are skipped, and both lists fall
    // back to the single entry added below.
    if (!printer.Printers().empty()) {
        TCurrentPrinterScope scope(printer, printerName);
        lists.papers = LoadPrinterPapers(printer, true);
        lists.bins = LoadPrinterBins(printer, true);
    }
    if (lists.papers.empty()) lists.papers.push_back({byPrinter, 0});
    if (lists.bins.empty()) lists.bins.push_back({byPrinter, 0});
    // Whatever entry the driver put first keeps its number but takes the common label, so each
    // list still opens with the printer-default choice.
    lists.papers.front().name = byPrinter;
    lists.bins.front().name = byPrinter;
    return lists;
}

PrinterList DuplexModeList() {
    return {{Utf8ToAnsi("Podle výchozího nastavení tiskárny"), 0},
            {Utf8ToAnsi("Jednostranný tisk"), 1},
            {Utf8ToAnsi("Oboustranný tisk - vertikální vazba"), 2},
            {Utf8ToAnsi("Oboustranný tisk - horizontální vazba"), 3}};
}

}  // namespace sg
