#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sg {

// The printers the PDF viewer prints on. The programs install one over the system's print
// scheduler; without one the viewer's print command says that printing is not possible. Printer
// names are Windows-1250.
class IPdfPrinting {
public:
    virtual ~IPdfPrinting() = default;

    virtual std::vector<std::string> Printers() = 0;
    // Empty when there is no default printer.
    virtual std::string DefaultPrinter() = 0;
    // Prints a PDF document (its bytes) under the title; throws with the reason when the printer
    // did not take it.
    virtual void PrintPdf(const std::string& printer, const std::string& title, std::string_view pdf, int copies) = 0;
};

// The printers in use; null when none were installed.
IPdfPrinting* PdfPrinting();
// Installs them (null: none) and returns the previous ones; the caller keeps ownership.
IPdfPrinting* SetPdfPrinting(IPdfPrinting* printing);

}  // namespace sg
