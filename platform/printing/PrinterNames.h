#pragma once

#include "platform/printing/IPrinterSystem.h"

#include <string>
#include <string_view>
#include <vector>

namespace sg {

// Printer names as people write them in the settings: "HP LaserJet 4" finds the queue
// "HP_LaserJet_4" or the queue described as "hp laserjet 4". Letter case is ignored (by the
// Windows-1250 case tables), blank and "_" count as the same character, and blanks and control
// characters around the name do not count. All texts here are Windows-1250.

// The comparison form of a name: trimmed, upper case, "_" as blank.
std::string PrinterNameKey(std::string_view name);
bool SamePrinterName(std::string_view a, std::string_view b);

// The index of the first queue whose name matches; failing that, of the first whose description
// matches; -1 when none does. The queues' texts are UTF-8, the name is Windows-1250.
int FindPrinterQueue(const std::vector<TPrinterQueue>& queues, std::string_view name);

}  // namespace sg
