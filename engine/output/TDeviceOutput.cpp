#include "engine/output/TDeviceOutput.h"

#include "base/Format.h"
#include "base/MulDiv.h"
#include "base/SpoolgateError.h"
#include "base/files/TempFiles.h"
#include "base/process/ProgramInfo.h"
#include "base/text/Ansi.h"
#include "base/text/GStrUtils.h"
#include "engine/IPdfDelivery.h"
#include "engine/MailNotSentError.h"
#include "engine/OutputStartError.h"
#include "engine/PaperCodes.h"
#include "engine/PdfPasswordNotGivenError.h"
#include "engine/PrinterReports.h"
#include "engine/TPrintObject.h"
#include "engine/delivery/PdfFileNames.h"
#include "engine/delivery/TPdfFinisher.h"
#include "engine/input/ReservedPrinterNames.h"
#include "pdfwriter/document/PDFPageSizes.h"
#include "pdfwriter/document/TPDFDocument.h"
#include "platform/printing/PrinterSettings.h"
#include "platform/printing/TRawPrint.h"
#include "settings/ProductFolders.h"

#include <unistd.h>
#include <cstdlib>
#include <random>

#include <fcntl.h>

namespace sg {

namespace {

std::string Text(const char* utf8) { return Utf8ToAnsi(utf8); }

constexpr size_t kRawBlock = 1024;
constexpr int kPdfReferencePpi = 96;

// A long random owner password: whoever opens the PDF with the user password gets only the
// permissions granted, not the owner's rights.
std::string RandomOwnerPassword() {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
    std::string password;
    for (int i = 0; i < 32; ++i) password += kLetters[pick(device)];
    return password;
}

}  // namespace

TDeviceOutput::TDeviceOutput(TPrintObject& job, IPrinterSystem& system, ITextMeasurer& measurer,
                             TMetafileConverter converter, IPdfDelivery& delivery)
    : job_(job),
      system_(system),
      measurer_(measurer),
      converter_(std::move(converter)),
      delivery_(delivery),
      environment_(TPDFEnvironment::System()),
      printer_(system) {}

TDeviceOutput::~TDeviceOutput() { AbortOutput(); }

// ---------------------------------------------------------------- printers

std::string TDeviceOutput::CutSession(const std::string& name) const {
    // Printers of a terminal session carry the session in their names; it changes from session
    // to session, so names are compared without it.
    static const std::string suffix = SUpper(Text("(přesměrováno relací "));
    const size_t at = SUpper(name).find(suffix);
    return STrim(at == std::string::npos ? name : name.substr(0, at));
}

std::optional<std::string> TDeviceOutput::FindPrinter(const std::string& name) {
    if (auto listed = FindListedPrinter(name)) return listed;
    // It may have been installed since the list was read.
    printer_.Refresh();
    return FindListedPrinter(name);
}

std::optional<std::string> TDeviceOutput::FindListedPrinter(const std::string& name) {
    const std::string wanted = STrim(name);
    if (job_.JobSettings().TerminalServer) {
        const std::string bare = CutSession(wanted);
        for (const std::string& listed : printer_.Printers()) {
            if (CutSession(listed) == bare) return listed;
        }
        return std::nullopt;
    }
    const int index = printer_.IndexOf(wanted);
    if (index < 0) return std::nullopt;
    return printer_.Printers()[static_cast<size_t>(index)];
}

bool TDeviceOutput::AnyPrinterInstalled() {
    if (printer_.Printers().empty()) printer_.Refresh();
    return !printer_.Printers().empty();
}

std::string TDeviceOutput::DefaultPrinter() {
    const int index = printer_.DefaultIndex();
    return index < 0 ? std::string() : printer_.Printers()[static_cast<size_t>(index)];
}

std::optional<std::string> TDeviceOutput::FindPdfPrinter(const std::string& pdfPrinterName) {
    if (IsDefaultPrinter(pdfPrinterName)) {
        const std::string listed = DefaultPrinter();
        if (listed.empty()) return std::nullopt;
        return listed;
    }
    if (const auto listed = FindPrinter(pdfPrinterName)) return listed;
    // The configured one is gone: any PDF printer will do, one of the usual kind first.
    for (const char* part : {"PDFCREATOR", "PDF"}) {
        for (const std::string& listed : printer_.Printers()) {
            if (SUpper(listed).find(part) != std::string::npos) return listed;
        }
    }
    return std::nullopt;
}

int TDeviceOutput::PrinterPaperNamed(const std::string& text) {
    if (!printer_.HasPrinter()) return 0;
    return std::max(0, GetPrinterPageFormatIdFromString(printer_, text, true));
}

int TDeviceOutput::CurrentPaper() {
    if (!printer_.HasPrinter()) return 0;
    const TDevMode* mode = printer_.DevModeHandle();
    return mode != nullptr ? mode->paperSize : 0;
}

bool TDeviceOutput::IsTextOnlyPrinter(const std::string& printer) { return GenericTextOnlyPrinter(printer_, printer); }

void TDeviceOutput::StartPrinter(const std::string& printer, const TPageSetup& setup, const std::string& title) {
    AbortOutput();
    const int index = printer_.IndexOf(STrim(printer));
    const std::string cannotStart = Format(Text("Nelze inicializovat tiskárnu [%s], tisk je zrušen!").c_str(), printer);
    if (index < 0) throw OutputStartError(cannotStart, {});
    printer_.SetPrinterIndex(index);
    bool resetDone = false;
    const int orientation = setup.PageOrientation == 2   ? kPageLandscape
                            : setup.PageOrientation == 1 ? kPagePortrait
                                                         : -1;
    if (!SetPrinterProperties(printer_, resetDone, setup.PageFormat, setup.PaperBin, setup.DuplexMode, false,
                              orientation) &&
        printer_.DevModeHandle() == nullptr) {
        throw OutputStartError(cannotStart, printer_.LastError());
    }
    geometry_ = printer_.Page();
    if (geometry_.dpi <= 0 || geometry_.printableWidth <= 0 || geometry_.printableHeight <= 0) {
        throw OutputStartError(cannotStart, Text("Tiskárna neudává rozměry stránky."));
    }
    options_.clear();
    // The pages of the document are already as wide and as tall as the sheet turns them: asking
    // the printer to turn them again would print landscape pages across portrait ones.
    for (TJobOption& option : printer_.JobOptions()) {
        if (option.name != "orientation-requested") options_.push_back(std::move(option));
    }
    queue_ = printer_.CurrentQueue().name;
    title_ = title;
    orientation_ = geometry_.paperWidth > geometry_.paperHeight ? 1 : 0;
    pageCode_ =
        PdfPageCodeOfSheet(geometry_.paperWidth * 72 / geometry_.dpi, geometry_.paperHeight * 72 / geometry_.dpi);
    if (pageCode_ == 0) pageCode_ = 2;  // A4 when no size is near

    document_ = std::make_unique<TPDFDocument>(environment_);
    document_->SetCompression(TCompressionType::ctFlate);
    document_->SetOnePass(true);
    // A file of our temporary folder: stored durably where it goes, or handed to a printer.
    document_->SetDurable(false);
    document_->SetResolution(geometry_.dpi);
    document_->EMFOptions().ReferencePpiX = geometry_.dpi;
    document_->EMFOptions().ReferencePpiY = geometry_.dpi;
    document_->DocumentInfo().Title = title;
    TRecordedPageCanvas::TPlacement placement;
    placement.Device = {geometry_.printableWidth, geometry_.printableHeight, geometry_.dpi, geometry_.dpi};
    placement.OffsetX = geometry_.printableLeft;
    placement.OffsetY = geometry_.printableTop;
    placement.FixedSize = true;
    document_->SetCanvasFactory([this, placement](int, int) {
        return std::make_unique<TRecordedPageCanvas>(measurer_, placement, converter_);
    });
    kind_ = TKind::Printer;
    try {
        documentFile_ = GetTempFileName(GetSpoolgateTempDir(), "PRN", "PDF");
        HoldDocument();
        document_->SetFileName(Utf8ToAnsi(documentFile_));
        document_->BeginDoc();
        StartPage();
    } catch (const std::exception& error) {
        Cleanup();
        throw SpoolgateError(Format(Text("Nelze inicializovat tiskárnu [%s], tisk je zrušen!").c_str(), printer) + " " +
                             error.what());
    }
}

void TDeviceOutput::PrintRaw(const std::string& printer, const std::string& title, std::string_view data) {
    TRawPrint raw(system_);
    raw.SetDocName(title);
    if (!raw.Open(printer)) {
        throw SpoolgateError(PrinterReport("Tiskárnu [%s] nelze otevřít.", printer, raw.ErrorMessage()));
    }
    int pump = 0;
    for (size_t at = 0; at < data.size(); at += kRawBlock) {
        if (IsAborted()) {
            raw.Abort();
            throw SpoolgateError(Format(Text("Tisk na tiskárnu [%s] byl zrušen").c_str(), printer));
        }
        if (!raw.Write(data.substr(at, kRawBlock))) {
            throw SpoolgateError(PrinterReport("Tisk na tiskárnu [%s] selhal.", printer, raw.ErrorMessage()));
        }
        if (++pump > 30) {
            pump = 0;
            job_.Host().ProcessEvents();
        }
    }
    if (!raw.Close()) throw SpoolgateError(PrinterReport("Tisk na tiskárnu [%s] selhal.", printer, raw.ErrorMessage()));
    lastJobId_ = raw.JobId();
}

// ---------------------------------------------------------------- the internal PDF writer

void TDeviceOutput::ChoosePdfPassword() {
    const TIniPrint& ini = job_.JobSettings();
    if (job_.Request.CallerMode == TPrintObject::TCallerMode::Normal) {
        if (ini.PDFProtectionType == 1) {
            if (job_.State.PasswordSource == TPrintObject::TPasswordSource::None) {
                job_.State.PasswordSource = TPrintObject::TPasswordSource::Typed;
                // The settings ask for a protected PDF: without a password there is none to make.
                // Once refused, the file waits without asking again on every pass.
                const std::string refused = Text("Heslo pro PDF soubor nebylo zadáno, PDF soubor nebyl vytvořen");
                if (job_.Notices().Given(job_.State.InputFileName, refused)) throw PdfPasswordNotGivenError(refused);
                const std::string& proposed = !ini.PDFPassword.empty() ? ini.PDFPassword : job_.State.PdfPassword;
                const std::optional<std::string> typed = job_.Host().AskPdfPassword(job_.State.PdfFileName, proposed);
                if (!typed) throw PdfPasswordNotGivenError(refused);
                job_.State.PdfPassword = *typed;
            }
        } else if (ini.PDFProtectionType == 2 && job_.State.PasswordSource == TPrintObject::TPasswordSource::None) {
            // A stored password that cannot be read must not give an open PDF. Why it cannot be
            // read the programs say once, as they load the settings; the job says what follows.
            if (ini.PDFPassword.empty() && !ini.DecryptionError(ini.PDFPassword).empty()) {
                throw PdfPasswordNotGivenError(
                    Text("Heslo pro PDF soubory v nastavení nelze přečíst, PDF soubor nebyl vytvořen"));
            }
            if (!ini.PDFPassword.empty()) job_.State.PdfPassword = ini.PDFPassword;
        }
    }
    if (SUpper(job_.State.PdfPassword) == SUpper("(wjlekufleh)")) job_.State.PdfPassword.clear();
}

void TDeviceOutput::CreatePdfDocument() {
    document_ = std::make_unique<TPDFDocument>(environment_);
    document_->SetCompression(TCompressionType::ctNone);
    ChoosePdfPassword();
    SetPdfPassword(job_.State.PdfPassword);
    document_->SetPageMode(TPageMode::pmUseOutlines);
    document_->SetPageLayout(TPageLayout::plSinglePage);
    document_->SetAutoLaunch(false);
    document_->SetOnePass(true);
    // A file of our temporary folder: stored durably where it goes, or handed to a printer.
    document_->SetDurable(false);
    document_->DocumentInfo().Creator = "Spoolgate " + FileVersion(ProgramFileName());
    document_->DocumentInfo().Author = RemoveDiacritics(GetUserFromWindows());
    document_->SetCanvasFactory([this](int width, int height) {
        TRecordedPageCanvas::TPlacement placement;
        placement.Device = {width, height, kPdfReferencePpi, kPdfReferencePpi};
        return std::make_unique<TRecordedPageCanvas>(measurer_, placement, converter_);
    });
}

void TDeviceOutput::SetPdfPassword(const std::string& typed) {
    if (!document_) return;
    // Viewers here hand the password on as the user types it, in UTF-8: the file takes it in that
    // form, so that a password with Czech letters opens it too. ASCII passwords stay as they are.
    const std::string password = AnsiToUtf8(typed);
    if (document_->Printing()) {
        if (document_->UserPassword() != password) {
            job_.ReportError(Text("Nelze změnit heslo výstupního PDF souboru"), nullptr);
        }
        return;
    }
    document_->SetUserPassword(password);
    document_->SetProtectionEnabled(!password.empty());
    document_->SetProtectionKeyLength(TPDFKeyLength::kl128);
    document_->SetOwnerPassword(password.empty() ? std::string() : RandomOwnerPassword());
    if (!password.empty()) {
        document_->SetProtectionOptions(SetOf(coPrint) | SetOf(coModifyStructure) | SetOf(coModifyAnnotation) |
                                        SetOf(coPrintHi) | SetOf(coFillAnnotation) | SetOf(coAssemble));
    }
}

void TDeviceOutput::StartPdf(const TPageSetup& setup) {
    AbortOutput();
    kind_ = TKind::Pdf;
    pageCode_ = setup.PageFormat;
    orientation_ = setup.PageOrientation == 2 ? 1 : 0;
    try {
        CreatePdfDocument();
        documentFile_ = GetTempFileName(GetSpoolgateTempDir(), "PDF", "PDF");
        HoldDocument();
        document_->SetFileName(Utf8ToAnsi(documentFile_));
        document_->BeginDoc();
        StartPage();
    } catch (const PdfPasswordNotGivenError&) {
        Cleanup();
        throw;
    } catch (const std::exception& error) {
        // The PDF the user waits for: the name the data gave it, else the spool file it is made
        // of. The working file or folder that failed is the reason's matter.
        const std::string pdfName = WithPdfExtension(ConfinedDataName(job_.State.PdfFileName));
        const std::string shownName = !pdfName.empty() ? pdfName : job_.ShownInputFile();
        Cleanup();
        // A PDF that could not be begun is no PDF: the job stops here and its file stays.
        throw OutputStartError(Format(Text("Chyba při vytváření souboru PDF - [%s]!").c_str(), shownName),
                               error.what());
    }
}

// ---------------------------------------------------------------- pages

void TDeviceOutput::StartPage() {
    TPDFPage* page = document_->CurrentPage();
    if (page == nullptr) return;
    // The size last: it sizes the page's canvas for the orientation too.
    page->SetOrientation(orientation_);
    page->SetSize(pageCode_);
    // Every page canvas of our documents comes from our own factories.
    auto* recorded = static_cast<TRecordedPageCanvas*>(document_->GetCanvas());
    canvas_.SetTarget(recorded != nullptr ? &recorded->Canvas() : nullptr);
    if (recorded != nullptr) canvas_.SetMapMode(TMapMode::Text);
}

TCanvas* TDeviceOutput::Canvas() { return IsPrinting() && canvas_.Target() != nullptr ? &canvas_ : nullptr; }

void TDeviceOutput::NewPage() {
    if (!IsPrinting()) return;
    document_->NewPage();
    StartPage();
}

void TDeviceOutput::SetOrientation(int orientation) {
    if (kind_ != TKind::Pdf) return;
    orientation_ = orientation == 1 ? 1 : 0;
    if (IsPrinting() && document_->CurrentPage() != nullptr) {
        document_->CurrentPage()->SetOrientation(orientation_);
        FitCanvasToPage();
    }
}

void TDeviceOutput::SetPageFormat(int pageCode) {
    if (kind_ != TKind::Pdf) return;
    pageCode_ = pageCode;
    if (IsPrinting() && document_->CurrentPage() != nullptr) {
        document_->CurrentPage()->SetSize(pageCode_);
        FitCanvasToPage();
    }
}

// The page that the data turned or resized after its canvas was handed out keeps that canvas,
// which records at the size it was made with. The engine lays out its lines and page breaks by
// the canvas's size: it takes the page's new size, so that a turned page takes lines as wide as
// the turned page, and breaks where the turned page ends.
void TDeviceOutput::FitCanvasToPage() {
    TPDFPage* page = document_->CurrentPage();
    IPDFPageCanvas* canvas = page->Canvas();
    if (canvas == nullptr) return;
    const TPDFEMFParseOptions& reference = document_->EMFOptions();
    canvas->Resize(MulDiv(page->Width(), reference.ReferencePpiX, 72),
                   MulDiv(page->Height(), reference.ReferencePpiY, 72));
}

int TDeviceOutput::GetOrientation() const {
    if (kind_ == TKind::Pdf && document_ && document_->CurrentPage() != nullptr) {
        return document_->CurrentPage()->Orientation();
    }
    return orientation_;
}

// ---------------------------------------------------------------- the document's end

bool TDeviceOutput::IsPrinting() const { return document_ != nullptr && document_->Printing(); }

bool TDeviceOutput::IsAborted() const {
    if (job_.Request.Cancelled) return true;
    return document_ != nullptr && document_->Aborted();
}

void TDeviceOutput::EndOutput() {
    if (!IsPrinting()) throw SpoolgateError(Text("Tisk nebyl zahájen, není co ukončit"));
    const TKind kind = kind_;
    canvas_.SetTarget(nullptr);  // the last page's canvas goes with the page
    try {
        document_->EndDoc();
    } catch (const std::exception& error) {
        Cleanup();
        const char* what = kind == TKind::Pdf ? "Chyba při ukládání PDF souboru!" : "Chyba při tisku na tiskárnu [%s]";
        throw SpoolgateError(Format(Text(what).c_str(), Utf8ToAnsi(queue_)) + " " + error.what());
    }
    HoldDocument();  // the writer put a new file in its place
    if (kind == TKind::Printer) {
        try {
            TJobTicket ticket;
            ticket.title = AnsiToUtf8(title_);
            ticket.format = kPdfDocument;
            ticket.options = options_;
            lastJobId_ = SubmitFile(system_, queue_, ticket, documentFile_);
        } catch (const std::exception& error) {
            Cleanup();
            throw SpoolgateError(PrinterReport("Chyba při tisku na tiskárnu [%s]", Utf8ToAnsi(queue_), error.what()));
        }
        Cleanup();
        return;
    }
    job_.Host().HideWaitWindow();
    const std::string finished = documentFile_;
    documentFile_.clear();  // finishing deletes it
    kind_ = TKind::None;
    try {
        TPdfFinisher(job_, delivery_).FinishPdfOutput(finished);
    } catch (const MailNotSentError&) {
        ::unlink(finished.c_str());
        documentHold_.Reset();
        throw;  // the PDF was stored; its own message says what stays
    } catch (const std::exception& error) {
        ::unlink(finished.c_str());
        documentHold_.Reset();
        throw SpoolgateError(Text("Chyba při ukládání PDF souboru!") + " " + error.what());
    }
    documentHold_.Reset();
}

bool TDeviceOutput::MailUnsentPdf() { return TPdfFinisher(job_, delivery_).MailUnsentPdf(); }

void TDeviceOutput::HoldDocument() {
    documentHold_.Reset(::open(documentFile_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
}

void TDeviceOutput::AbortOutput() noexcept {
    if (document_ && document_->Printing()) {
        try {
            document_->Abort();
        } catch (...) {}
    }
    Cleanup();
}

void TDeviceOutput::Cleanup() noexcept {
    canvas_.SetTarget(nullptr);
    if (!documentFile_.empty()) ::unlink(documentFile_.c_str());
    documentFile_.clear();
    documentHold_.Reset();
    if (document_ && !document_->Printing()) document_.reset();
    kind_ = TKind::None;
}

}  // namespace sg
