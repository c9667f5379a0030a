#pragma once

#include <string>
#include <string_view>

namespace sg {

// The printer names with a meaning of their own in the settings and the print data (Windows-1250).

// "PDF - vestavěná tiskárna Spoolgateu": the internal PDF writer.
const std::string& InternalPdfPrinterName();
// "Výchozí tiskárna": the system's default printer.
const std::string& DefaultPrinterName();
// "Zadanou v hlavním nastavení Spoolgateu": a print folder that uses the main settings' printer.
const std::string& MainSettingsPrinterName();

// Comparisons ignoring letter case (Windows-1250 case map) and blanks around the name.
bool IsInternalPdfPrinter(std::string_view name);
bool IsDefaultPrinter(std::string_view name);
bool IsMainSettingsPrinter(std::string_view name);

}  // namespace sg
