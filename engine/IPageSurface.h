#pragma once

#include <optional>
#include <string>

namespace sg {

class TCanvas;

// A change of the running output that the print data ask for in mid-job. On a printer each one
// ends the document printed so far and starts a new one with the change; the internal PDF writer
// takes orientation and paper on the page itself.
struct TOutputChange {
    std::optional<int> PageOrientation;  // 1 portrait, 2 landscape
    std::optional<std::string> Paper;    // "A4", "A3" or "Letter"
    std::optional<int> DuplexMode;       // 1 simplex, 2 long edge, 3 short edge
    std::optional<std::string> Printer;  // a printer the system lists
    bool ToPdf = false;                  // continue into a PDF
    bool InternalPdf = false;            // with ToPdf: the internal writer, else the PDF printer
    std::string PdfPassword;             // with ToPdf into the internal writer: its password
};

// What the page engine needs of the job's output: the canvas of the page being drawn, a new sheet,
// and the mid-job changes. Implemented over the printer or the internal PDF writer; tests use a
// fake over the recording canvas. Every failure is an exception whose message can be shown.
class IPageSurface {
public:
    virtual ~IPageSurface() = default;

    // The page being drawn; the same object until the output restarts.
    virtual TCanvas& Canvas() = 0;
    // Ends the page drawn so far and starts the next one.
    virtual void NewSheet() = 0;
    virtual bool IsPdf() const = 0;
    virtual bool IsLandscape() const = 0;

    // The printer's name as the system lists it; nothing when no printer has that name.
    virtual std::optional<std::string> FindPrinter(const std::string& name) = 0;

    // Applies the change; printedSomething tells whether the document so far holds anything (a
    // document without content is dropped, not ended). Answers true when the output was restarted (a new document): the page
    // engine then lays out from the top of a fresh page. False when the current document took the
    // change on its current page (the PDF writer turning or resizing the page) or had nothing to
    // change.
    virtual bool ChangeOutput(const TOutputChange& change, bool printedSomething) = 0;
};

}  // namespace sg
