#pragma once

#include <string>

namespace sg {

// Texts of the settings window that more than one of its files uses (Windows-1250).
std::string U(const char* utf8);

inline constexpr const char* kDefaultPrinterName = "Výchozí tiskárna";
inline constexpr const char* kInternalPdfPrinter = "PDF - vestavěná tiskárna Spoolgateu";
inline constexpr const char* kSaveChangesQuestion = "Uložit provedené změny?";

}  // namespace sg
