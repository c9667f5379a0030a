#include "engine/TPrintObject.h"

#include "base/Ansi.h"
#include "base/ErrnoText.h"
#include "base/Format.h"
#include "base/SpoolgateError.h"
#include "engine/FirstLineRequests.h"
#include "engine/IPageEngine.h"
#include "engine/ReservedPrinterNames.h"
#include "engine/SpoolFile.h"
#include "engine/TLineReader.h"
#include "platform/TSpoolFileProbe.h"
#include "settings/TSettingsDocument.h"

#include <sys/stat.h>
#include <chrono>
#include <utility>

namespace sg {

namespace {

std::string Text(const char* utf8) { return Utf8ToAnsi(utf8); }

const TCodeList& Or(const TCodeList* list) {
    static const TCodeList empty;
    return list != nullptr ? *list : empty;
}
const TPictureList& Or(const TPictureList* list) {
    static const TPictureList empty;
    return list != nullptr ? *list : empty;
}
const TTextList& Or(const TTextList* list) {
    static const TTextList empty;
    return list != nullptr ? *list : empty;
}

// Seconds since the file last changed; a large number when that cannot be told.
double SecondsSinceChange(const struct stat& info) {
    using namespace std::chrono;
    const auto changed = seconds(info.st_mtim.tv_sec) + nanoseconds(info.st_mtim.tv_nsec);
    const auto now = system_clock::now().time_since_epoch();
    return duration<double>(now - changed).count();
}

}  // namespace

TPrintObject::TPrintObject(IEngineHost& host) : host_(host) {
    Ini.SetDefaults();
    Font.Name = "Courier New";
    Font.SetSize(10);
    Font.Color = clBlack;
}

TPrintObject::~TPrintObject() = default;

void TPrintObject::ReportError(const std::string& message, const std::exception* error) {
    host_.HideWaitWindow();
    ReactivateWindow = true;
    if (OnError) {
        OnError(message, error);
    } else if (error != nullptr) {
        host_.ShowError(message, error);
    } else {
        host_.ShowWarning(message);
    }
}

void TPrintObject::ResetJob(const std::string& fileName) {
    InputFileName = fileName;
    PdfFileName.clear();
    PdfPassword = CallerMode == 2 ? RecreatePassword : std::string();
    MailTo.clear();
    MailSubject.clear();
    MailBody.clear();
    T602Mode = jobIni_.DocT602 ? 1 : 0;
    SignRequested = false;
    SignSettingName.clear();
    SignPosX = SignPosY = -1;
    ScriptMode = 0;
    if (output_ != nullptr && output_->IsPrinting()) output_->AbortOutput();
    pumpCounter_ = 0;
    OutMail = OutFile = OutView = OutViewOff = OutForm = false;
    OutMailTo.clear();
    OutFileName.clear();
    DevModeInitialized = false;
    PdfOutput = InternalPdf = RawMode = false;
    PrinterName.clear();
    input_ = {};
}

bool TPrintObject::PrintFile(const std::string& fileName, const TPathRec* path, bool forcePdf) {
    PcFandLeftMargin = -1;
    PasswordSource = 0;
    const TSpoolFileProbe probe = ProbeSpoolFile(fileName);
    if (probe.State == TSpoolFileState::Gone) return false;

    if (ReloadSettings) {
        ReloadSettings = false;
        // The scalar settings only; the lists are the ones lent to the engine. A copy, so that a
        // file that cannot be read leaves the settings as they were.
        TSettingsDocument reloaded;
        reloaded.Ini = Ini;
        LoadSysSettings(reloaded, {.Lists = TSettingsLists::None()});
        Ini = std::move(reloaded.Ini);
    }
    jobIni_ = Ini;
    ResetJob(fileName);

    switch (probe.State) {
    case TSpoolFileState::InUse:
        // Someone still has it open: left for the next pass.
        return false;
    case TSpoolFileState::Refused:
        // A link, a folder or a device: ReadSpoolFile words the refusal.
        try {
            ReadSpoolFile(fileName);
        } catch (const SpoolgateError& error) { ReportError(error.Message(), &error); }
        return false;
    case TSpoolFileState::Unreadable:
        // Reported, so that it does not wait there unseen.
        ReportError(Format(Text("Tiskový soubor [%s] nelze otevřít (%s)").c_str(), Utf8ToAnsi(fileName),
                           ErrnoText(probe.Error)),
                    nullptr);
        return false;
    default:
        break;
    }
    std::string data;
    try {
        data = ReadSpoolFile(fileName);
    } catch (const SpoolgateError& error) {
        ReportError(error.Message(), &error);
        return false;
    }
    if (data.empty()) {
        // An empty file counts as printed once it has settled; a fresh one may still be written.
        return SecondsSinceChange(probe.Stat) >= EmptyFileSettleSeconds;
    }

    bool result = false;
    try {
        input_ = RunPrePasses(
            std::move(data),
            {jobIni_, Or(CodeList), CodeMode, Or(PictureList), Or(TextList), InputCodePage,
             [this](const std::string& name) {
                 return output_ != nullptr ? output_->FindPrinter(name) : std::optional<std::string>();
             },
             [this](const std::string& message, const std::exception* error) { ReportError(message, error); }});
        if (input_.ReloadSettings) ReloadSettings = true;
        PcFandLeftMargin = input_.PcFandLeftMargin;
        result = ChooseOutput(path, forcePdf) && SelectPrinter() && StartOutput() && RunOutput();
    } catch (...) {
        // Never deliver half a document: drop it, then let the caller hear why.
        if (output_ != nullptr && output_->IsPrinting()) output_->AbortOutput();
        Busy = false;
        host_.HideWaitWindow();
        RestoreDuplex();
        throw;
    }
    result = CloseOutput(result);
    RestoreDuplex();
    return result;
}

void TPrintObject::RestoreDuplex() {
    // A duplex request of the data holds for its own job only.
    if (!DuplexOverridden) return;
    DuplexMode = Ini.DuplexMode;
    DuplexOverridden = false;
}

void TPrintObject::ApplyPdfRequest(const TPdfRequest& request) {
    if (!request.HasParameter) return;
    if (!request.Password.empty() && CallerMode != 2) {
        if (PasswordSource == 1 && PdfPassword != request.Password) {
            host_.ShowMessage(
                Text("V datech k vytištění je zadané jiné heslo pro PDF soubor, než jste zadali ručně.\r\n"
                     "Pro PDF soubor je použito heslo ze vstupních dat."));
        }
        PasswordSource = 2;
        PdfPassword = request.Password;
    }
    PdfFileName = request.FileName;
}

TPageSetup TPrintObject::Setup() const { return {PageFormat, PaperBin, PageOrientation, DuplexMode}; }

std::string TPrintObject::JobTitle() const { return "Spoolgate: " + Utf8ToAnsi(InputFileName); }

bool TPrintObject::ChooseOutput(const TPathRec* path, bool forcePdf) {
    const std::string firstLine = FirstLine(input_.Text);
    const bool pathIsInternal = path != nullptr && IsInternalPdfPrinter(path->Printer);
    bool pdfJob = forcePdf;
    if (!forcePdf) {
        const TPdfRequest request = ParsePdfRequest(firstLine);
        pdfJob = request.Requested;
        if (pdfJob) ApplyPdfRequest(request);
    }

    if (pdfJob) {
        const std::string& pdfPrinter = jobIni_.PDFPrinterName;
        InternalPdf = pathIsInternal || pdfPrinter.empty() || IsInternalPdfPrinter(pdfPrinter) ||
                      IsDefaultPrinter(pdfPrinter) || !PdfFileName.empty();
        if (!InternalPdf) {
            const std::optional<std::string> outside =
                output_ != nullptr ? output_->FindPdfPrinter(pdfPrinter) : std::nullopt;
            if (!outside) {
                // A configuration error: report it and keep the file for when it is mended.
                ReportError(Text("Nenalezena PDF tiskárna - zadejte ji do nastavení Spoolgateu"), nullptr);
                return false;
            }
            PrinterName = *outside;
        }
        PdfOutput = true;
        // Paper and bin of a PDF job come from the folder when it names the internal writer,
        // else from the main settings, never from the previous job.
        const bool fromPath = pathIsInternal;
        PageFormat = fromPath ? path->PrinterPageFormat : jobIni_.PrinterPageFormat;
        PaperBin = fromPath ? path->PrinterBin : jobIni_.PrinterBin;
        PageOrientation = fromPath ? path->PageOrientation : jobIni_.PageOrientation;
        DuplexMode = fromPath ? path->DuplexMode : jobIni_.DuplexMode;
        return true;
    }

    const TPrinterRequest request = PrinterNameFromFile(
        firstLine,
        [this](const std::string& name) {
            return output_ != nullptr ? output_->FindPrinter(name) : std::optional<std::string>();
        },
        [this](const std::string& message, const std::exception* error) { ReportError(message, error); });
    const bool duplexRequested = request.Duplex == 2;

    const auto takeSetup = [this, duplexRequested](int format, int bin, int orientation, int duplex) {
        PageFormat = format;
        PaperBin = bin;
        PageOrientation = orientation;
        if (!duplexRequested) DuplexMode = duplex;
    };
    const auto takeMainSetup = [this, &takeSetup] {
        takeSetup(jobIni_.PrinterPageFormat, jobIni_.PrinterBin, jobIni_.PageOrientation, jobIni_.DuplexMode);
    };
    const auto takePathSetup = [path, &takeSetup] {
        takeSetup(path->PrinterPageFormat, path->PrinterBin, path->PageOrientation, path->DuplexMode);
    };

    if (!request.Name.empty()) {
        PrinterName = request.Name;
        takeMainSetup();
    } else {
        InternalPdf = IsInternalPdfPrinter(jobIni_.PrinterName);
        const bool pathHasPrinter = path != nullptr && !path->Printer.empty() && !IsMainSettingsPrinter(path->Printer);
        if (pathHasPrinter) InternalPdf = pathIsInternal;
        if (InternalPdf) {
            PdfOutput = true;
            if (pathIsInternal) {
                takePathSetup();
            } else {
                takeMainSetup();
            }
        } else {
            PrinterName = jobIni_.PrinterName;
            takeMainSetup();
            if (pathHasPrinter && output_ != nullptr) {
                if (const auto listed = output_->FindPrinter(path->Printer)) {
                    PrinterName = *listed;
                    takePathSetup();
                }
            }
        }
    }
    if (duplexRequested) {
        DuplexMode = 2;
        DuplexOverridden = true;
    }
    return true;
}

bool TPrintObject::SelectPrinter() {
    if (Preview || (PdfOutput && InternalPdf)) return true;
    if (output_ == nullptr) {
        ReportError(Format(Text("Tiskárnu [%s] nelze otevřít.").c_str(), PrinterName), nullptr);
        return false;
    }
    if (!output_->AnyPrinterInstalled()) {
        ReportError(Format(Text("Není nainstalována žádná tiskárna, soubor [%s] zůstává k tisku.").c_str(),
                           Utf8ToAnsi(InputFileName)),
                    nullptr);
        return false;
    }
    if (IsDefaultPrinter(PrinterName)) PrinterName = output_->DefaultPrinter();
    if (const auto listed = output_->FindPrinter(PrinterName)) {
        PrinterName = *listed;
    } else {
        const std::string fallback = output_->DefaultPrinter();
        if (fallback.empty()) {
            ReportError(Format(Text("Tiskárnu [%s] nelze otevřít.").c_str(), PrinterName), nullptr);
            return false;
        }
        ReportError(Format(Text("Nenalezena tiskárna [%s] - tisk proveden na výchozí").c_str(), PrinterName), nullptr);
        PrinterName = fallback;
    }
    RawMode = !PdfOutput && output_->IsTextOnlyPrinter(PrinterName);
    return true;
}

bool TPrintObject::StartOutput() {
    if (Preview || RawMode) return true;
    if (output_ == nullptr) {
        ReportError(Format(Text("Výstup tisku není k dispozici, soubor [%s] zůstává k tisku.").c_str(),
                           Utf8ToAnsi(InputFileName)),
                    nullptr);
        return false;
    }
    try {
        if (PdfOutput && InternalPdf) {
            output_->StartPdf(Setup());
        } else {
            output_->StartPrinter(PrinterName, Setup(), JobTitle());
        }
    } catch (const std::exception& error) {
        output_->AbortOutput();
        ReportError(error.what(), &error);
        return false;
    }
    return true;
}

bool TPrintObject::RunOutput() {
    if (RawMode) {
        try {
            output_->PrintRaw(PrinterName, Utf8ToAnsi(InputFileName), RemovePrinterCommands(input_.Original));
        } catch (const std::exception& error) {
            ReportError(Format(Text("Tiskárnu [%s] nelze otevřít.").c_str(), PrinterName), &error);
            return false;
        }
        return true;
    }
    PrintLines();
    return !Cancelled && !(output_ != nullptr && output_->IsAborted());
}

void TPrintObject::PrintLines() {
    if (pages_ == nullptr) throw SpoolgateError(Text("Tiskový modul stránek není připraven"));
    Busy = true;
    pages_->InitLayout(true);
    TLineReader reader(input_.Text);
    while (reader.HasData()) {
        std::string_view line = reader.GetLine();
        if (Cancelled || (output_ != nullptr && output_->IsAborted())) break;
        std::string replaced;
        if (T602Mode == 1) {
            if (!line.empty() && line.front() == '@') continue;
            T602Mode = 2;
        } else if (T602Mode == 2 && line.substr(0, 3) == "@PA") {
            replaced = "\f" + std::string(line.substr(3));
            line = replaced;
        }
        pages_->PrintLine(line);
        if (++pumpCounter_ > 30) {
            pumpCounter_ = 0;
            host_.ProcessEvents();
        }
    }
}

bool TPrintObject::CloseOutput(bool result) {
    if (!Preview && !RawMode && output_ != nullptr && output_->IsPrinting()) {
        if (result && pages_ != nullptr && pages_->DocCharCount() > 0) {
            try {
                output_->EndOutput();
            } catch (const std::exception& error) {
                output_->AbortOutput();
                ReportError(Format(Text("Chyba při tisku souboru [%s]").c_str(), Utf8ToAnsi(InputFileName)), &error);
                result = false;
            }
        } else {
            // Nothing drawn, or the job was cancelled: no empty page and no empty PDF.
            output_->AbortOutput();
        }
    }
    Busy = false;
    host_.HideWaitWindow();
    return result;
}

}  // namespace sg
