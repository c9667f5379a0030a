#pragma once

#include "base/UniqueFd.h"
#include "engine/IJobOutput.h"
#include "engine/output/TPageCanvasProxy.h"
#include "engine/output/TRecordedPageCanvas.h"
#include "pdfwriter/document/TPDFEnvironment.h"
#include "platform/printing/TPrinter.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sg {

class TCanvas;
class TPDFDocument;
class IPdfDelivery;
class TPrintObject;
class ITextMeasurer;

// The output devices of the print engine: printers through the printer layer, the internal PDF
// writer, and text-only printers that take the data raw.
//
// Every document is made by our own PDF writer, page by page: what the engine draws is recorded
// as a metafile per page and turned into page content when the page closes. The internal PDF
// writer records at the writer's 96-pixel reference; a printer page at the printer's resolution
// (600 dpi where the printer does not say), on its printable area, and the finished PDF goes to
// the printer as one "application/pdf" job with the page set-up of the job.
//
// The job (TPrintObject) supplies the settings and the PDF state: password, file name, the PDF
// commands of the data. Its fields are read when a document starts and when it ends.
class TDeviceOutput : public IJobOutput {
public:
    // Everything must outlive the output. The converter turns a page's metafile into PDF page
    // content; delivery serves the save dialog, mail, signing and viewer of finished PDFs.
    TDeviceOutput(TPrintObject& job, IPrinterSystem& system, ITextMeasurer& measurer, TMetafileConverter converter,
                  IPdfDelivery& delivery);
    ~TDeviceOutput() override;
    TDeviceOutput(const TDeviceOutput&) = delete;
    TDeviceOutput& operator=(const TDeviceOutput&) = delete;

    // --- IJobOutput
    std::optional<std::string> FindPrinter(const std::string& name) override;
    bool AnyPrinterInstalled() override;
    std::string DefaultPrinter() override;
    std::optional<std::string> FindPdfPrinter(const std::string& pdfPrinterName) override;
    bool IsTextOnlyPrinter(const std::string& printer) override;
    void StartPrinter(const std::string& printer, const TPageSetup& setup, const std::string& title) override;
    void StartPdf(const TPageSetup& setup) override;
    bool IsPrinting() const override;
    bool IsAborted() const override;
    void EndOutput() override;
    void AbortOutput() noexcept override;
    void PrintRaw(const std::string& printer, const std::string& title, std::string_view data) override;
    bool MailUnsentPdf() override;

    // --- drawing
    // The canvas of the document's pages (text mapping: one unit per device pixel, the origin at
    // the printable corner): one object for every page, whose font, colours, pen and brush carry
    // over to the next page. Null when no document is open.
    TCanvas* Canvas();
    // Closes the current page and starts the next one with the same size and orientation.
    void NewPage();
    // 0 portrait, 1 landscape: for the internal PDF writer the current and later pages; printer
    // pages keep the orientation their document started with.
    void SetOrientation(int orientation);
    int GetOrientation() const;
    // The page format of the internal PDF writer (0 default, 1 Letter, 2 A4, 3 A3 ...): for the
    // current and later pages, like SetOrientation.
    void SetPageFormat(int pageCode);
    // The number of the printer's paper named by the text ("A4", "Letter"); 0 when the printer
    // has none such. The paper the printer document prints on; 0 when the printer does not say.
    int PrinterPaperNamed(const std::string& text);
    int CurrentPaper();
    // The open document is the internal PDF writer's (not a printer's job).
    bool IsPdfDocument() const { return kind_ == TKind::Pdf && IsPrinting(); }

    // --- the internal PDF document
    TPDFDocument* PdfDocument() { return document_.get(); }
    // The protection of the PDF document: none for an empty password, else 128-bit keys with the
    // password needed to open it. Cannot change once the document is being written: that is
    // reported and the password stays. The password is Windows-1250 text; the file holds it as
    // viewers take it from the keyboard (UTF-8).
    void SetPdfPassword(const std::string& typed);

    TPrinter& ThePrinter() { return printer_; }
    // The id of the last job the printer took (page or raw); 0 before.
    int LastJobId() const { return lastJobId_; }
    // The clock and random source of PDF documents (tests fix them).
    void SetPdfEnvironment(TPDFEnvironment environment) { environment_ = std::move(environment); }

private:
    enum class TKind { None, Pdf, Printer };

    std::optional<std::string> FindListedPrinter(const std::string& name);
    void CreatePdfDocument();
    void ChoosePdfPassword();
    void StartPage();
    void FitCanvasToPage();
    void Cleanup() noexcept;
    void HoldDocument();
    std::string CutSession(const std::string& name) const;

    TPrintObject& job_;
    IPrinterSystem& system_;
    ITextMeasurer& measurer_;
    TMetafileConverter converter_;
    IPdfDelivery& delivery_;
    TPDFEnvironment environment_;
    TPrinter printer_;

    TKind kind_ = TKind::None;
    std::unique_ptr<TPDFDocument> document_;
    TPageCanvasProxy canvas_;
    std::string documentFile_;  // file-system name of the document being written
    // Held open while the document is ours, so that a start-up clean-up of the temporary folder
    // can tell it from what a process that is gone left behind.
    detail::UniqueFd documentHold_;
    int pageCode_ = 0;
    int orientation_ = 0;
    // A printer job: where it goes and how.
    std::string queue_;
    std::string title_;
    std::vector<TJobOption> options_;
    TPageGeometry geometry_;
    int lastJobId_ = 0;
};

}  // namespace sg
