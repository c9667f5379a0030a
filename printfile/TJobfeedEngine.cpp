#include "printfile/TJobfeedEngine.h"

#include <algorithm>
#include <cstdio>

#include "base/Format.h"
#include "base/process/ProcessPriority.h"
#include "base/text/Ansi.h"
#include "base/text/GStrUtils.h"
#include "base/text/ShownText.h"
#include "engine/PrintSpoolFile.h"
#include "engine/input/ReservedPrinterNames.h"
#include "platform/spool/TSpoolFileReadiness.h"

namespace sg {

TJobfeedEngine::TJobfeedEngine(TPrintObject& engine, IJobOutput* output, TJournaledPrinterSystem* printers)
    : engine_(engine), output_(output), printers_(printers) {
    engine_.Request.ToolMode = true;
    engine_.Request.CodeList = &document_.CodeList;
    engine_.Request.PictureList = &document_.PictureList;
    engine_.Request.TextList = &document_.TextList;
    engine_.Request.SigningList = &document_.SigningList;
    engine_.Request.AutoSignPathList = &document_.AutoSignPathList;
}

void TJobfeedEngine::LoadSettings(const TJobfeedOptions& options) {
    if (loaded_) return;
    // Settings without a printer leave it empty, and the job takes the system's default printer
    // when it prints on one: asking CUPS here would load its client library into every run, a PDF
    // job's too, for a name that the settings file mostly replaces.
    document_.Ini.SetDefaults();
    if (!options.IniFile.empty()) document_.Ini.IniFileName = options.IniFile;
    TSettingsLoadOptions load{.CodeSortOrder = -1};
    load.Lists.Paths = false;  // Jobfeed prints the one file it is given
    LoadSysSettings(document_, load);
    document_.Ini.DefaultPrinter = engine_.Ini.DefaultPrinter;
    engine_.Ini = document_.Ini;
    loaded_ = true;
    const TIniPrint& ini = engine_.Ini;
    // What the settings file is not trusted with is told on standard error: Jobfeed runs once a
    // file, and a box at each would say it again and again.
    for (const std::string& notice : ini.TrustNotices)
        std::fprintf(stderr, "%s\n", AnsiToUtf8(EscapeControlsKeepingLines(notice)).c_str());
    for (const std::string* secret : {&ini.PDFPassword, &ini.SMTPUser, &ini.SMTPPassword}) {
        const std::string error = ini.DecryptionError(*secret);
        const bool told = std::find(ini.TrustNotices.begin(), ini.TrustNotices.end(), error) != ini.TrustNotices.end();
        if (!error.empty() && !told && Show) Show("Jobfeed", error);
    }
}

bool TJobfeedEngine::CanPrint(const TJobfeedOptions& options) {
    if (output_ == nullptr) return true;
    LoadSettings(options);
    // A job for the internal PDF writer needs no printer.
    return IsInternalPdfPrinter(options.PrinterName) ||
           (options.PrinterName.empty() && IsInternalPdfPrinter(engine_.Ini.PrinterName)) ||
           output_->AnyPrinterInstalled();
}

void TJobfeedEngine::ChoosePrinter(const TJobfeedOptions& options) {
    TIniPrint& ini = engine_.Ini;
    if (!options.Port.empty()) {
        const std::string prefix = SUpperCase(options.Port.substr(0, 3));
        std::string found;
        if (prefix == "COM" || prefix == "LPT" || prefix == "FIL") {
            if (PrinterByPort) found = PrinterByPort(options.Port);
        } else if (output_ != nullptr) {
            found = output_->FindPrinter(options.Port).value_or("");
        }
        if (!found.empty()) ini.PrinterName = found;  // else the settings' printer, without a word
    }
    if (!options.PrinterName.empty()) {
        if (IsInternalPdfPrinter(options.PrinterName) || IsDefaultPrinter(options.PrinterName)) {
            ini.PrinterName = options.PrinterName;
        } else if (const auto found = output_ ? output_->FindPrinter(options.PrinterName) : std::nullopt) {
            ini.PrinterName = *found;
        } else if (Show) {
            Show(Utf8ToAnsi("Chyba"),
                 Format(Utf8ToAnsi("Neexistující tiskárna [%s]. Tisk přesměrován na výchozí.").c_str(),
                        EscapeControls(options.PrinterName)));
        }
    }
}

TPrintResult TJobfeedEngine::PrintFile(const std::string& fileName, const TJobfeedOptions& options,
                                       const TFileIdentity& checked) {
    LoadSettings(options);
    // Our own files answer a lease and are printed at once, as the caller hands them over when
    // done. Where no lease can be had, a writer that pauses is waited for; one that never stops,
    // or a program that holds the file open for writing, leaves it for later. Readers do not count.
    TSpoolFileReadiness readiness(std::chrono::milliseconds(0), Openers);
    readiness.SetUncheckedSettle(UncheckedSpoolSettle(engine_.Ini.SpyTimeout));
    const TSpoolFileState state = readiness.WaitWhileSettling(fileName, SettleLimit).State;
    if (state == TSpoolFileState::InUse) return TPrintResult::InUse;
    if (state == TSpoolFileState::Settling) return TPrintResult::StillWritten;
    TIniPrint& ini = engine_.Ini;
    if (ini.AppPriority == 1 || ini.AppPriority == 2) SetProcessPriorityClass(ini.AppPriority);
    if (options.PcFand != 0) ini.PcFand = options.PcFand > 0;
    engine_.Request.InputCodePage = options.CodePage;
    engine_.Request.CodeMode = static_cast<TPrintObject::TCodeMode>(options.ControlCodeSet);
    ChoosePrinter(options);
    if (options.PageFormat != 0) ini.PrinterPageFormat = options.PageFormat;
    if (options.Bin != 0) ini.PrinterBin = options.Bin;
    if (options.Orientation != 0) ini.PageOrientation = options.Orientation;
    if (options.PitchIndex > 0) ini.DefaultFont = options.PitchIndex;
    if (!options.OrientationLetter.empty()) ini.PageOrientation = options.OrientationLetter == "P" ? 1 : 2;
    engine_.Request.PdfPassword = options.Password;

    bool result = false;
    const TJournaledPrinterSystem::TFileScope scope(printers_, fileName, checked);
    for (int copy = 0; copy < options.Copies; ++copy) {
        result = PrintSpoolFile(engine_, fileName, nullptr, false, checked);
        if (!result || engine_.State.PdfOutput) break;  // a failed copy ends the run; a PDF is made once
    }
    if (!result && engine_.State.WaitsForWriter) return TPrintResult::StillWritten;
    return result ? TPrintResult::Printed : TPrintResult::Failed;
}

}  // namespace sg
