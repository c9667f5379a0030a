#include "engine/output/TDeviceSurface.h"

#include "base/SpoolgateError.h"
#include "base/text/Ansi.h"
#include "base/text/GStrUtils.h"
#include "engine/PaperCodes.h"
#include "engine/TPrintObject.h"
#include "engine/output/TDeviceOutput.h"

namespace sg {

int PdfPageFormatOfPaper(const std::string& paper) {
    const std::string name = SUpper(paper);
    return name == "LETTER" ? 1 : name == "A4" ? 2 : name == "A3" ? 3 : 0;
}

TCanvas& TDeviceSurface::Canvas() {
    TCanvas* canvas = output_.Canvas();
    if (canvas == nullptr) throw SpoolgateError(Utf8ToAnsi("Tisk nebyl zahájen, není kam kreslit"));
    return *canvas;
}

void TDeviceSurface::NewSheet() { output_.NewPage(); }

bool TDeviceSurface::IsPdf() const { return output_.IsPdfDocument(); }

bool TDeviceSurface::IsLandscape() const { return output_.GetOrientation() == 1; }

std::optional<std::string> TDeviceSurface::FindPrinter(const std::string& name) { return output_.FindPrinter(name); }

bool TDeviceSurface::ChangeOutput(const TOutputChange& change, bool printedSomething) {
    if (!change.ToPdf && !change.Printer && output_.IsPdfDocument()) return TakeOnPdfPage(change);
    // The writer's page codes and the printers' paper numbers differ: the page format follows
    // the output into its vocabulary.
    const bool fromWriter = job_.State.PdfOutput && job_.State.InternalPdf;
    const bool toWriter = change.ToPdf ? change.InternalPdf : change.Printer ? false : fromWriter;
    int printerPaper = 0;
    if (change.Paper && !toWriter) {
        // A printer takes a paper it has, and starts a new document only when the paper differs
        // from the one it prints on: a paper code at the top of every page is one document.
        printerPaper = output_.PrinterPaperNamed(*change.Paper);
        const bool onlyPaper = !change.ToPdf && !change.Printer && !change.PageOrientation && !change.DuplexMode;
        if (onlyPaper) {
            const int current = output_.CurrentPaper() != 0 ? output_.CurrentPaper() : job_.Page.PageFormat;
            if (job_.Request.Preview || printerPaper == 0 || printerPaper == current) return false;
        }
    }
    if (toWriter != fromWriter) {
        job_.Page.PageFormat =
            toWriter ? PdfPageCodeOfPaper(job_.Page.PageFormat) : PaperOfPdfPageCode(job_.Page.PageFormat);
    }
    if (change.PageOrientation) job_.Page.PageOrientation = *change.PageOrientation;
    if (change.Paper) {
        const int format = toWriter ? PdfPageFormatOfPaper(*change.Paper) : printerPaper;
        if (format != 0) job_.Page.PageFormat = format;
    }
    if (change.DuplexMode) job_.Page.DuplexMode = *change.DuplexMode;
    if (output_.IsPrinting()) {
        if (printedSomething) {
            output_.EndOutput();
        } else {
            output_.AbortOutput();
        }
    }
    Restart(change);
    return true;
}

// The internal PDF writer turns or resizes its current page; duplex means nothing to a PDF.
bool TDeviceSurface::TakeOnPdfPage(const TOutputChange& change) {
    if (change.PageOrientation) {
        job_.Page.PageOrientation = *change.PageOrientation;
        output_.SetOrientation(*change.PageOrientation == 2 ? 1 : 0);
    }
    if (change.Paper) {
        if (const int format = PdfPageFormatOfPaper(*change.Paper)) {
            job_.Page.PageFormat = format;
            output_.SetPageFormat(format);
        }
    }
    return false;
}

void TDeviceSurface::Restart(const TOutputChange& change) {
    if (change.ToPdf && change.InternalPdf) {
        job_.State.PdfPassword = change.PdfPassword;
        output_.StartPdf(job_.Setup());
        return;
    }
    if (change.ToPdf) {
        const std::optional<std::string> pdfPrinter = output_.FindPdfPrinter(job_.JobSettings().PDFPrinterName);
        if (!pdfPrinter)
            throw SpoolgateError(Utf8ToAnsi("Nenalezena PDF tiskárna - zadejte ji do nastavení Spoolgateu"));
        job_.State.PrinterName = *pdfPrinter;
        // The PDF printer's own paper, bin and duplex, portrait.
        job_.Page.PageFormat = job_.Page.PaperBin = job_.Page.DuplexMode = 0;
        job_.Page.PageOrientation = 1;
        output_.StartPrinter(*pdfPrinter, job_.Setup(), job_.JobTitle());
        return;
    }
    if (change.Printer) {
        output_.StartPrinter(*change.Printer, job_.Setup(), job_.JobTitle());
        return;
    }
    if (job_.State.PdfOutput && job_.State.InternalPdf) {
        output_.StartPdf(job_.Setup());
    } else {
        output_.StartPrinter(job_.State.PrinterName, job_.Setup(), job_.JobTitle());
    }
}

}  // namespace sg
