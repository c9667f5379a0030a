#include "engine/TPrintObject.h"

#include "base/ErrnoText.h"
#include "base/Format.h"
#include "base/SpoolgateError.h"
#include "base/text/Ansi.h"
#include "base/text/FileNameText.h"
#include "base/text/GStrUtils.h"
#include "engine/IPageEngine.h"
#include "engine/MailNotSentError.h"
#include "engine/OutputActions.h"
#include "engine/OutputStartError.h"
#include "engine/PaperCodes.h"
#include "engine/PdfPasswordNotGivenError.h"
#include "engine/PrinterReports.h"
#include "engine/input/FirstLineRequests.h"
#include "engine/input/ReservedPrinterNames.h"
#include "engine/input/SpoolFile.h"
#include "engine/input/TLineReader.h"
#include "platform/spool/TSpoolFileProbe.h"
#include "settings/TSettingsDocument.h"

#include <sys/stat.h>
#include <algorithm>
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

// Blanks, tabs, line ends, form feeds and end-of-file marks: a file of these alone prints nothing,
// and has nothing to print.
bool OnlyBlanksAndLineEnds(std::string_view data) {
    return std::all_of(data.begin(), data.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == 26;
    });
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
    // The main printer of settings that name none is the system's default printer.
    Ini.DefaultPrinter = [this] { return output_ != nullptr ? output_->DefaultPrinter() : std::string(); };
    Ini.SetDefaults();
    Font.Name = "Courier New";
    Font.SetSize(10);
    Font.Color = clBlack;
}

TPrintObject::~TPrintObject() = default;

void TPrintObject::ReportError(const std::string& message, const std::exception* error) {
    if (Request.Withheld && Request.Withheld()) return;
    if (!jobHost_.FirstTelling(TOncePerFileHost::ReportText(message, error))) return;
    host_.HideWaitWindow();
    ReactivateWindow = true;
    if (Request.OnError) {
        Request.OnError(message, error);
    } else if (error != nullptr) {
        host_.ShowError(message, error);
    } else {
        host_.ShowWarning(message);
    }
}

void TPrintObject::ResetJob(const std::string& fileName) {
    State = TJobState{};
    State.InputFileName = fileName;
    State.FileNameCodePage = Request.FileNameCodePage != 0 ? Request.FileNameCodePage : Request.InputCodePage;
    if (Request.CallerMode == TCallerMode::Recreating) {
        State.PdfPassword = Request.RecreatePassword;
    } else if (!Request.PdfPassword.empty()) {
        State.PdfPassword = Request.PdfPassword;
        State.PasswordSource = TPasswordSource::FromData;
    }
    State.T602Mode = jobIni_.DocT602 ? TT602Mode::Heading : TT602Mode::Off;
    if (output_ != nullptr && output_->IsPrinting()) output_->AbortOutput();
    pumpCounter_ = 0;
    input_ = {};
}

TPrintObject::TReportScope::TReportScope(TPrintObject& job, const std::string& fileName, TReportedFile::TKind kind)
    : job_(job), previous_(job.jobHost_.JobFile()), previousReported_(job.reported_) {
    job_.jobHost_.SetJobFile(fileName);
    const int codePage = kind == TReportedFile::TKind::Pdf    ? 852
                         : job_.Request.FileNameCodePage != 0 ? job_.Request.FileNameCodePage
                                                              : job_.Request.InputCodePage;
    job_.reported_ = {ShownFileName(fileName, codePage), kind};
}

TPrintObject::TReportScope::~TReportScope() {
    job_.jobHost_.SetJobFile(std::move(previous_));
    job_.reported_ = std::move(previousReported_);
}

bool TPrintObject::PrintFile(const std::string& fileName, const TPathRec* path, bool forcePdf,
                             const TFileIdentity& checked) {
    const TReportScope reports(*this, fileName);
    // A file that is gone leaves the last job's state as it was, these two aside.
    State.PcFandLeftMargin = -1;
    State.PasswordSource = TPasswordSource::None;
    const TSpoolFileProbe probe = ProbeSpoolFile(fileName);
    if (probe.State == TSpoolFileState::Gone) return false;

    if (ReloadSettings) {
        ReloadSettings = false;
        notices_.Forget();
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
        // Someone still has it open for writing: left for the next pass.
        return false;
    case TSpoolFileState::Refused:
        // A link, a folder or a device: ReadSpoolFile words the refusal.
        try {
            ReadSpoolFile(fileName, {}, State.FileNameCodePage);
        } catch (const SpoolgateError& error) { ReportError(error.Message(), &error); }
        return false;
    case TSpoolFileState::Unreadable:
        // Reported, so that it does not wait there unseen.
        ReportError(
            Format(Text("Tiskový soubor [%s] nelze otevřít (%s)").c_str(), ShownInputFile(), ErrnoText(probe.Error)),
            nullptr);
        return false;
    default:
        break;
    }
    read_ = TFileIdentity::From(probe.Stat);
    // What the caller checked is that one file: a name that leads elsewhere now prints nothing.
    if (!checked.Empty() && !read_.SameFile(checked)) {
        ReportError(SpoolFileReplacedText(fileName, State.FileNameCodePage), nullptr);
        return false;
    }
    if (const std::optional<bool> mailed = MailUnsentPdf()) {
        if (*mailed) notices_.Done(fileName);
        return *mailed;
    }
    std::string data;
    try {
        // The file just checked, not one swapped in since.
        data = ReadSpoolFile(fileName, read_, State.FileNameCodePage);
    } catch (const SpoolgateError& error) {
        ReportError(error.Message(), &error);
        return false;
    }
    if (data.empty()) {
        // An empty file counts as printed once it has settled; a fresh one may still be written.
        State.WaitsForWriter = SecondsSinceChange(probe.Stat) < Request.EmptyFileSettleSeconds;
        return !State.WaitsForWriter;
    }

    const bool blankOnly = OnlyBlanksAndLineEnds(data);
    bool result = false;
    try {
        input_ = RunPrePasses(
            std::move(data),
            {jobIni_, Or(Request.CodeList), static_cast<int>(Request.CodeMode), Or(Request.PictureList),
             Or(Request.TextList), Request.InputCodePage,
             [this](const std::string& name) {
                 return output_ != nullptr ? output_->FindPrinter(name) : std::optional<std::string>();
             },
             [this](const std::string& message, const std::exception* error) { ReportError(message, error); }, true});
        if (input_.ReloadSettings) ReloadSettings = true;
        State.PcFandLeftMargin = input_.PcFandLeftMargin;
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
    if (result && !blankOnly && !Request.Preview && !State.RawMode && pages_ != nullptr &&
        pages_->JobCharCount() == 0) {
        // Commands, printer pictures, NUL bytes and nothing else: nothing came out, and the file
        // may be no print at all (a damaged file, data of another language).
        ReportError(Format(Text("V tiskovém souboru [%s] není nic k vytištění (jen řídicí kódy, data tiskárny nebo "
                                "nulové bajty), soubor nebyl vytištěn a zůstává ve složce.")
                               .c_str(),
                           InputFileText()),
                    nullptr);
        result = false;
    }
    if (result) notices_.Done(fileName);
    return result;
}

std::optional<bool> TPrintObject::MailUnsentPdf() {
    if (output_ == nullptr) return std::nullopt;  // the job says there is no output
    try {
        if (!output_->MailUnsentPdf()) return std::nullopt;
    } catch (const MailNotSentError& error) {
        ReportError(error.Message(), nullptr);
        return false;
    } catch (const std::exception& error) {
        ReportError(Format(Text("Chyba při tisku souboru [%s]").c_str(), ShownInputFile()), &error);
        return false;
    }
    return true;
}

void TPrintObject::RestoreDuplex() {
    // A duplex request of the data holds for its own job only.
    if (!DuplexOverridden) return;
    Page.DuplexMode = Ini.DuplexMode;
    DuplexOverridden = false;
}

void TPrintObject::ApplyPdfRequest(const TPdfRequest& request) {
    if (!request.HasParameter) return;
    if (!request.Password.empty() && Request.CallerMode != TCallerMode::Recreating) {
        if (State.PasswordSource == TPasswordSource::Typed && State.PdfPassword != request.Password) {
            host_.ShowMessage(
                Text("V datech k vytištění je zadané jiné heslo pro PDF soubor, než jste zadali ručně.\r\n"
                     "Pro PDF soubor je použito heslo ze vstupních dat."));
        }
        State.PasswordSource = TPasswordSource::FromData;
        State.PdfPassword = request.Password;
    }
    // In the data's code page, as the name of every other PDF command.
    State.PdfFileName = DataText(request.FileName, Request.InputCodePage);
}

std::string TPrintObject::JobTitle() const { return "Spoolgate: " + ShownInputFile(); }

std::string TPrintObject::InputFileText() const { return FileNameToAnsi(State.InputFileName, State.FileNameCodePage); }

std::string TPrintObject::ShownInputFile() const { return ShownFileName(State.InputFileName, State.FileNameCodePage); }

bool TPrintObject::ChooseOutput(const TPathRec* path, bool forcePdf) {
    const std::string_view firstLine = FirstLine(input_.Text);
    const bool pathIsInternal = path != nullptr && IsInternalPdfPrinter(path->Printer);
    bool pdfJob = forcePdf;
    if (!forcePdf) {
        const TPdfRequest request = ParsePdfRequest(firstLine);
        pdfJob = request.Requested;
        if (pdfJob) ApplyPdfRequest(request);
    }

    if (pdfJob) {
        const std::string& pdfPrinter = jobIni_.PDFPrinterName;
        State.InternalPdf = pathIsInternal || pdfPrinter.empty() || IsInternalPdfPrinter(pdfPrinter) ||
                            IsDefaultPrinter(pdfPrinter) || !State.PdfFileName.empty();
        if (!State.InternalPdf) {
            const std::optional<std::string> outside =
                output_ != nullptr ? output_->FindPdfPrinter(pdfPrinter) : std::nullopt;
            if (!outside) {
                // A configuration error: report it and keep the file for when it is mended.
                ReportError(Text("Nenalezena PDF tiskárna - zadejte ji do nastavení Spoolgateu"), nullptr);
                return false;
            }
            State.PrinterName = *outside;
        }
        State.PdfOutput = true;
        if (!State.InternalPdf) {
            // The PDF printer's own paper, bin and duplex, portrait: the main printer's page
            // setup means nothing to it.
            Page.PageFormat = Page.PaperBin = Page.DuplexMode = 0;
            Page.PageOrientation = 1;
            return true;
        }
        // Paper and bin of a PDF job come from the folder when it names the internal writer,
        // else from the main settings, never from the previous job.
        // The main printer's paper is a printer's paper number: the writer takes the same sheet.
        const bool fromPath = pathIsInternal;
        const bool mainIsWriter = IsInternalPdfPrinter(jobIni_.PrinterName);
        Page.PageFormat = fromPath       ? path->PrinterPageFormat
                          : mainIsWriter ? jobIni_.PrinterPageFormat
                                         : PdfPageCodeOfPaper(jobIni_.PrinterPageFormat);
        Page.PaperBin = fromPath ? path->PrinterBin : jobIni_.PrinterBin;
        Page.PageOrientation = fromPath ? path->PageOrientation : jobIni_.PageOrientation;
        Page.DuplexMode = fromPath ? path->DuplexMode : jobIni_.DuplexMode;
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
        Page.PageFormat = format;
        Page.PaperBin = bin;
        Page.PageOrientation = orientation;
        if (!duplexRequested) Page.DuplexMode = duplex;
    };
    const auto takeMainSetup = [this, &takeSetup] {
        takeSetup(jobIni_.PrinterPageFormat, jobIni_.PrinterBin, jobIni_.PageOrientation, jobIni_.DuplexMode);
    };
    const auto takePathSetup = [path, &takeSetup] {
        takeSetup(path->PrinterPageFormat, path->PrinterBin, path->PageOrientation, path->DuplexMode);
    };

    if (!request.Name.empty()) {
        State.PrinterName = request.Name;
        takeMainSetup();
    } else {
        State.InternalPdf = IsInternalPdfPrinter(jobIni_.PrinterName);
        const bool pathHasPrinter = path != nullptr && !path->Printer.empty() && !IsMainSettingsPrinter(path->Printer);
        if (pathHasPrinter) State.InternalPdf = pathIsInternal;
        if (State.InternalPdf) {
            State.PdfOutput = true;
            if (pathIsInternal) {
                takePathSetup();
            } else {
                takeMainSetup();
            }
        } else {
            State.PrinterName = jobIni_.PrinterName;
            takeMainSetup();
            if (pathHasPrinter && output_ != nullptr) {
                if (const auto listed = output_->FindPrinter(path->Printer)) {
                    State.PrinterName = *listed;
                    takePathSetup();
                }
            }
        }
    }
    if (duplexRequested) {
        Page.DuplexMode = 2;
        DuplexOverridden = true;
    }
    return true;
}

bool TPrintObject::SelectPrinter() {
    if (Request.Preview || (State.PdfOutput && State.InternalPdf)) return true;
    if (output_ == nullptr) {
        ReportError(Format(Text("Tiskárnu [%s] nelze otevřít.").c_str(), State.PrinterName), nullptr);
        return false;
    }
    if (!output_->AnyPrinterInstalled()) {
        ReportError(
            Format(Text("Není nainstalována žádná tiskárna, soubor [%s] zůstává k tisku.").c_str(), ShownInputFile()),
            nullptr);
        return false;
    }
    // No printer named: the system's default printer as it is now.
    if (STrim(State.PrinterName).empty() || IsDefaultPrinter(State.PrinterName)) {
        State.PrinterName = output_->DefaultPrinter();
    }
    if (State.PrinterName.empty()) {
        ReportError(Format(Text("Není nastavena výchozí tiskárna ani tiskárna v nastavení, soubor [%s] zůstává k "
                                "tisku.")
                               .c_str(),
                           ShownInputFile()),
                    nullptr);
        return false;
    }
    if (const auto listed = output_->FindPrinter(State.PrinterName)) {
        State.PrinterName = *listed;
    } else {
        const std::string fallback = output_->DefaultPrinter();
        if (fallback.empty()) {
            ReportError(Format(Text("Tiskárnu [%s] nelze otevřít.").c_str(), State.PrinterName), nullptr);
            return false;
        }
        ReportError(Format(Text("Nenalezena tiskárna [%s] - tisk proveden na výchozí").c_str(), State.PrinterName),
                    nullptr);
        State.PrinterName = fallback;
    }
    State.RawMode = !State.PdfOutput && output_->IsTextOnlyPrinter(State.PrinterName);
    return true;
}

bool TPrintObject::StartOutput() {
    if (Request.Preview || State.RawMode) return true;
    if (output_ == nullptr) {
        ReportError(
            Format(Text("Výstup tisku není k dispozici, soubor [%s] zůstává k tisku.").c_str(), ShownInputFile()),
            nullptr);
        return false;
    }
    try {
        if (State.PdfOutput && State.InternalPdf) {
            output_->StartPdf(Setup());
        } else {
            output_->StartPrinter(State.PrinterName, Setup(), JobTitle());
        }
    } catch (const PdfPasswordNotGivenError& error) {
        output_->AbortOutput();
        ReportError(error.Message(), nullptr);
        return false;
    } catch (const OutputStartError& error) {
        output_->AbortOutput();
        // What could not be begun as the message, why as its details: each said once.
        if (error.Reason().empty()) {
            ReportError(error.Headline(), nullptr);
        } else {
            const SpoolgateError reason(error.Reason());
            ReportError(error.Headline(), &reason);
        }
        return false;
    } catch (const std::exception& error) {
        output_->AbortOutput();
        ReportError(error.what(), &error);
        return false;
    }
    return true;
}

bool TPrintObject::RunOutput() {
    if (State.RawMode) {
        try {
            output_->PrintRaw(State.PrinterName, ShownInputFile(), RemovePrinterCommands(input_.SpoolBytes()));
        } catch (const std::exception& error) {
            // A reason that names the printer says all; a headline would name it twice.
            const std::string reason = error.what();
            ReportError(NamesPrinter(reason, State.PrinterName)
                            ? reason
                            : Format(Text("Tiskárnu [%s] nelze otevřít.").c_str(), State.PrinterName),
                        &error);
            return false;
        }
        return true;
    }
    PrintLines();
    return !Request.Cancelled && !(output_ != nullptr && output_->IsAborted());
}

void TPrintObject::PrintLines() {
    if (pages_ == nullptr) throw SpoolgateError(Text("Tiskový modul stránek není připraven"));
    Busy = true;
    pages_->InitLayout(true);
    TLineReader reader(input_.Text);
    while (reader.HasData()) {
        reader.SetDialects(DataDialectsOf(static_cast<int>(Request.CodeMode)));
        std::string_view line = reader.GetLine();
        if (Request.Cancelled || (output_ != nullptr && output_->IsAborted())) break;
        std::string replaced;
        if (State.T602Mode == TT602Mode::Heading) {
            if (!line.empty() && line.front() == '@') continue;
            State.T602Mode = TT602Mode::Body;
        } else if (State.T602Mode == TT602Mode::Body && line.substr(0, 3) == "@PA") {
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
    if (!Request.Preview && !State.RawMode && output_ != nullptr && output_->IsPrinting()) {
        if (result && pages_ != nullptr && pages_->DocCharCount() > 0) {
            try {
                output_->EndOutput();
            } catch (const MailNotSentError& error) {
                output_->AbortOutput();
                ReportError(error.Message(), nullptr);
                result = false;
            } catch (const std::exception& error) {
                output_->AbortOutput();
                ReportError(Format(Text("Chyba při tisku souboru [%s]").c_str(), ShownInputFile()), &error);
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
