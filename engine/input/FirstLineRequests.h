#pragma once

#include "engine/input/JobCallbacks.h"

#include <string>
#include <string_view>

namespace sg {

// Requests that the first line of the print data makes for the whole job: output into a PDF file
// (ESC "{PDF}", ESC "{PDF:name<TAB>password}") and the printer to print on
// (ESC "{PRNNAME:name}", with ESC "&l1S" for duplex).

// The first line of the data without its trailing blanks: a view into the data, which may be one
// line of a hundred megabytes.
std::string_view FirstLine(std::string_view data);

struct TPdfRequest {
    bool Requested = false;
    bool HasParameter = false;  // the command held a non-empty parameter: the two below apply
    std::string FileName;       // word 1 of the parameter; may be empty
    std::string Password;       // word 2
};

// ESC "{PDF" byte 1 or ESC "{PDF:" up to the next "}" anywhere in the line, or ESC "{PDF}" at its
// start (either letter case). The parameter loses one pair of square brackets; its words are
// separated by TAB or the byte 2 (a ";" belongs to the name here).
TPdfRequest ParsePdfRequest(std::string_view firstLine);

struct TPrinterRequest {
    std::string Name;  // the printer as the system lists it; empty when none was asked for or found
    int Duplex = 0;    // 2 (long edge) when the line asks for duplex, else 0
};

// ESC "{PRNNAME" byte 1 or ESC "{PRNNAME:" up to the next "}" (without it the command counts for
// nothing), one pair of square brackets removed. A name that findPrinter does not know is
// reported as "Tiskárna [%s] zadaná v tiskovém souboru neexistuje." and gives no name. Duplex
// is asked for by ESC "&l1S" with a "}" somewhere behind it.
TPrinterRequest PrinterNameFromFile(std::string_view firstLine, const TPrinterLookup& findPrinter,
                                    const TJobErrorReporter& reportError);

// The data for a text-only printer: the spool file's bytes less every complete printer-selection
// command (ESC "{PRNNAME" byte 1 or ESC "{PRNNAME:" up to its "}"), wherever it lies; a command
// without its "}" stays, as does every other byte.
std::string RemovePrinterCommands(std::string_view data);

}  // namespace sg
