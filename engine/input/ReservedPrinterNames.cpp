/*
 * Holds the three reserved printer names as function-local statics, converted from UTF-8 to the
 * ANSI code page once on first use, and matches a candidate name against each of them through
 * SameName.
 */
#include "engine/input/ReservedPrinterNames.h"

#include "base/text/Ansi.h"
#include "base/text/GStrUtils.h"

namespace sg {

namespace {

// Only the candidate is trimmed, because the stored names have no blanks around them; both sides
// are upper-cased, so case and outer blanks are all that may differ.
bool SameName(std::string_view name, const std::string& special) { return SUpper(STrim(name)) == SUpper(special); }

}  // namespace

const std::string& InternalPdfPrinterName() {
    static const std::string name = Utf8ToAnsi("PDF - vestavěná tiskárna Spoolgateu");
    return name;
}

const std::string& DefaultPrinterName() {
    static const std::string name = Utf8ToAnsi("Výchozí tiskárna");
    return name;
}

const std::string& MainSettingsPrinterName() {
    static const std::string name = Utf8ToAnsi("Zadanou v hlavním nastavení Spoolgateu");
    return name;
}

bool IsInternalPdfPrinter(std::string_view name) { return SameName(name, InternalPdfPrinterName()); }
bool IsDefaultPrinter(std::string_view name) { return SameName(name, DefaultPrinterName()); }
bool IsMainSettingsPrinter(std::string_view name) { return SameName(name, MainSettingsPrinterName()); }

}  // namespace sg
