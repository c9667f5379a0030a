#pragma once

#include <string>

namespace sg {

class IPrinterSystem;

// The horizontal resolution (dots per inch) and the name of the default printer, for pictures
// that store no resolution of their own; false when no printer is installed or the scheduler
// cannot be asked. The first form asks the print scheduler CUPS.
bool CurrentPrinterResolution(int& dpi, std::string& printerName);
bool CurrentPrinterResolution(IPrinterSystem& system, int& dpi, std::string& printerName);

}  // namespace sg
