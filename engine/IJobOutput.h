#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sg {

// The page setup a job asks of its output: Windows paper and bin numbers, orientation 0 (the
// printer's own) / 1 portrait / 2 landscape, duplex 0 (driver default) / 1 simplex / 2 long edge
// / 3 short edge.
struct TPageSetup {
    int PageFormat = 0;
    int PaperBin = 0;
    int PageOrientation = 0;
    int DuplexMode = 0;
    bool operator==(const TPageSetup&) const = default;
};

// The output side of a job as PrintFile drives it: the printer list, the printer or internal PDF
// document that receives the pages, and the raw copy to a text-only printer. Implemented over the
// printer layer and the PDF writer; tests use a fake. Names are Windows-1250.
//
// Every failure is an exception whose message can be shown as it is.
class IJobOutput {
public:
    virtual ~IJobOutput() = default;

    // The printer's name as the system lists it; nothing when no printer has that name.
    virtual std::optional<std::string> FindPrinter(const std::string& name) = 0;
    virtual bool AnyPrinterInstalled() = 0;
    // The system's default printer; empty when none is set.
    virtual std::string DefaultPrinter() = 0;
    // The outside PDF printer to use for the setting PDFPrinterName; nothing when there is none.
    virtual std::optional<std::string> FindPdfPrinter(const std::string& pdfPrinterName) = 0;
    // A printer whose data go to the device unchanged (text-only driver, raw queue).
    virtual bool IsTextOnlyPrinter(const std::string& printer) = 0;

    // Starts a document on the printer, titled title.
    virtual void StartPrinter(const std::string& printer, const TPageSetup& setup, const std::string& title) = 0;
    // Starts the internal PDF document of the job.
    virtual void StartPdf(const TPageSetup& setup) = 0;
    virtual bool IsPrinting() const = 0;
    // The document was aborted (or the job cancelled) after it started.
    virtual bool IsAborted() const = 0;
    // Ends the document and hands it on (the CUPS job is accepted, the PDF is written, closed and
    // delivered). Throws unless the output is complete.
    virtual void EndOutput() = 0;
    // Drops the document: nothing reaches the printer or the PDF folder. Never throws.
    virtual void AbortOutput() noexcept = 0;

    // Sends the data unchanged as one raw job, titled title, letting the host's events run between
    // blocks. Throws unless the printer took every byte.
    virtual void PrintRaw(const std::string& printer, const std::string& title, std::string_view data) = 0;

    // Mails the PDF that an earlier job of the job's spool file, unchanged since, stored and whose
    // mail, which the data asked for, did not go (the PDF delivery keeps these in the job's
    // Request.UnsentMailFolder). False when there is none to mail; MailNotSentError when it does
    // not go this time either, after its reason was shown. An output without PDF delivery has none.
    virtual bool MailUnsentPdf() { return false; }
};

}  // namespace sg
