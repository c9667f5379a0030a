/*
 * Asks a printer system for the current printer's name and resolution. It reports false instead of
 * passing on any std::exception.
 */
#include "setup/editors/PrinterResolution.h"

#include "platform/printing/TCupsPrinterSystem.h"
#include "platform/printing/TPrinter.h"

#include <exception>

namespace sg {

bool CurrentPrinterResolution(IPrinterSystem& system, int& dpi, std::string& printerName) {
    try {
        TPrinter printer(system);
        if (printer.Printers().empty() || !printer.HasPrinter()) return false;
        dpi = printer.Capabilities().resolution;
        printerName = printer.PrinterName();
        // dpi and printerName are already written even when a resolution of 0 or less makes the
        // result false.
        return dpi > 0;
    } catch (const std::exception&) { return false; }
}

bool CurrentPrinterResolution(int& dpi, std::string& printerName) {
    TCupsPrinterSystem system;
    return CurrentPrinterResolution(system, dpi, printerName);
}

}  // namespace sg
