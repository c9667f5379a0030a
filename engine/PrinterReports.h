#pragma once

#include <string>

namespace sg {

// A report of a printer's failure that names the printer once: the reason alone where it names
// the printer already ("Tiskárna [Laser] nepřijala tiskovou úlohu: ..."), else the headline
// (utf8Format with one "%s" for the printer) followed by the reason. Windows-1250 text.
// Whether a report names the printer ("[name]").
bool NamesPrinter(const std::string& report, const std::string& printer);

std::string PrinterReport(const char* utf8Format, const std::string& printer, const std::string& reason);

}  // namespace sg
