/*
 * Builds a printer failure report that names the printer only once.
 */
#include "engine/PrinterReports.h"

#include "base/Format.h"
#include "base/text/Ansi.h"

namespace sg {

bool NamesPrinter(const std::string& report, const std::string& printer) {
    // An empty printer name never counts as named, so the headline is still added.
    return !printer.empty() && report.find("[" + printer + "]") != std::string::npos;
}

std::string PrinterReport(const char* utf8Format, const std::string& printer, const std::string& reason) {
    if (NamesPrinter(reason, printer)) return reason;
    const std::string headline = Format(Utf8ToAnsi(utf8Format).c_str(), printer);
    return reason.empty() ? headline : headline + " " + reason;
}

}  // namespace sg
