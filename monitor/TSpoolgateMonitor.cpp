#include "monitor/TSpoolgateMonitor.h"

#include "base/Format.h"
#include "base/files/SessionFolders.h"
#include "base/files/TReplacementFile.h"
#include "base/text/Ansi.h"
#include "base/trust/TrustedLinks.h"
#include "base/trust/UntrustedFileError.h"
#include "monitor/MonitorStartError.h"
#include "monitor/SpoolFileNames.h"
#include "platform/spool/TSpoolClaim.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace sg {

TSpoolgateMonitor::TSpoolgateMonitor(IMonitorHost& host, IPrintEngine& engine, ISettingsStore& store,
                                     ISpoolFileCheck& check, std::string programFolder)
    : host_(host), engine_(engine), store_(store), check_(check), programFolder_(std::move(programFolder)) {
    if (!programFolder_.empty() && programFolder_.back() != '/') programFolder_ += '/';
}

TSpoolgateMonitor::~TSpoolgateMonitor() {
    // Nothing printed stays undeleted for the next start to print again.
    try {
        DeletePrintedFiles();
    } catch (const std::exception&) {}
    // Jobfeed processes go on by themselves; collect the ones that have ended.
    ReapJobfeeds();
}

int TSpoolgateMonitor::PrintInterval() const {
    // A number from the settings file: clamped before it becomes an integer (at most a day).
    const double delay = settings_.Delay;
    if (!(delay > 0)) return 0;
    return static_cast<int>(std::trunc(std::min(delay, 86400.0) * 1000.0));
}

bool TSpoolgateMonitor::StartForm(bool firstRun) {
    // Settings that cannot be read at all leave the monitor nothing to watch: it cannot start. (A
    // file it does not trust is read as no settings, and the monitor runs idle and says why.)
    try {
        LoadAndApplySettings();
    } catch (const UntrustedFileError&) { throw; } catch (const IoError& error) {
        throw MonitorStartError(error.Message());
    }
    ReportPassedOverFolders();
    // Records of files deleted or changed since an earlier run go; the others are found by the
    // passes, and their files deleted instead of printed again.
    if (TJobJournal* journal = Journal()) journal->Compact();
    printingEnabled_ = true;
    bool setupRequested = false;
    if (firstRun) {
        if (!settings_.NoPaths) {
            if (host_.AskYesNo(Utf8ToAnsi("Chcete zadat adresáře účetnictví Abacor?\r\n(to je nutné, pokud v Abacoru "
                                          "není\r\nv menu Konec-Nastavení-Tisk sepnuta volba\r\nTisk pomocí "
                                          "JOBFEED.EXE.)"))) {
                host_.PostOpenSetup();
                setupRequested = true;
            } else {
                settings_.AutoStart = false;
                settings_.NoPaths = true;
                // The settings file cannot be made: the next start would ask again, and this one
                // would watch nothing.
                try {
                    store_.SaveNoPaths();
                } catch (const SpoolgateError& error) { throw MonitorStartError(error.Message()); }
            }
        }
    } else {
        tmPrintTimer();
    }
    if (printingEnabled_) host_.StartPrintTimer(PrintInterval());
    return !setupRequested;
}

void TSpoolgateMonitor::ReportPassedOverFolders() {
    // The folder TMPDIR names may be changed by others: the programs keep out of it.
    if (const std::string reason = PassedOverTempFolder(); !reason.empty()) {
        host_.ReportError(reason + Format(Utf8ToAnsi(", programy Spoolgate ji nepoužívají a místo ní používají "
                                                     "složku [%s].")
                                              .c_str(),
                                          Utf8ToAnsi(SessionTempFolder())));
    }
    // Another user took our name in the shared temporary folder first: the programs meet in a
    // folder of the user's own instead, and the user hears why.
    for (const char* name : {"spoolgate", "Spoolgate"}) {
        const std::string reason = PassedOverSessionFolder(name);
        if (reason.empty()) continue;
        host_.ReportError(reason + Format(Utf8ToAnsi(", programy Spoolgate ji nepoužívají a místo ní používají "
                                                     "složku [%s].")
                                              .c_str(),
                                          Utf8ToAnsi(PrivateSessionFolderName(name))));
    }
}

void TSpoolgateMonitor::LoadAndApplySettings() {
    TMonitorSettings loaded;
    // The printer system may be asked while loading, and messages are answered while it answers:
    // a reload asked for meanwhile is this load (the file is read after the question).
    loading_ = true;
    struct TLoading {
        bool& Flag;
        ~TLoading() { Flag = false; }
    } loading{loading_};
    store_.Load(loaded);
    settings_ = std::move(loaded);
    for (const std::string& error : settings_.DecryptionErrors) host_.ReportError(error);
    ApplySettings();
}

void TSpoolgateMonitor::ApplySettings() {
    reloadPending_ = false;
    host_.SetProcessPriority(settings_.AppPriority);
    check_.SetUncheckedSettle(UncheckedSpoolSettle(settings_.SpyTimeout));
    host_.WatchPrintFolders(settings_.Paths);
    // What a writer killed between naming its file and renaming it left in a folder of ours.
    for (const std::string& folder : settings_.OutputFolders) TReplacementFile::RemoveAbandoned(folder);
    // A folder that failed before is reported again if it still fails under the new settings, and
    // a file that failed is tried again at once (a printer set up meanwhile, a folder mended).
    reportedFolders_.clear();
    retries_.Clear();
    // Files left alone (not readable, not deletable, kept) are looked at again: the settings may
    // have come with mended folders.
    idleFiles_.clear();
    undeletableOwners_.clear();
    // The queues that refused or did not answer are asked again at once too; the files that wait
    // for them go in their order, the first one asking.
    engine_.ForgetQueueFaults();
}

void TSpoolgateMonitor::tmPrintTimer() {
    if (Running() || !printingEnabled_) return;
    ScanPass();
    while (rescanRequested_ && !Running() && printingEnabled_) ScanPass();
}

void TSpoolgateMonitor::ScanPass() {
    rescanRequested_ = false;
    retryInMs_ = 0;
    host_.StopPrintTimer();
    host_.StopSpyTimer();
    passRunning_ = true;
    engine_.SetBusy(true);
    ScanPrintPaths();
    ForgetGoneRetries();
    DeletePrintedFiles();  // a pass that ended early leaves nothing printed behind
    if (reloadPending_) {
        try {
            LoadAndApplySettings();
        } catch (const std::exception& e) { host_.ReportError(e.what()); }
    }
    engine_.SetBusy(false);
    passRunning_ = false;
    if (printingEnabled_) {
        host_.StartPrintTimer(PrintInterval());
        // A file that was still settling is looked at again as soon as it may be ready.
        if (retryInMs_ > 0 && !rescanRequested_) host_.StartSpyTimer(retryInMs_);
    }
    if (quitRequested_) host_.Quit();
}

void TSpoolgateMonitor::PrintPathChanged(int pathIndex) {
    if (settings_.RenameFiles && pathIndex >= 0 && static_cast<std::size_t>(pathIndex) < settings_.Paths.size()) {
        const TPathRec& path = settings_.Paths[static_cast<std::size_t>(pathIndex)];
        // Never in a folder reached through another user's link (the pass reports it).
        const std::string folder = SpoolFolderOf(path);
        std::string refused;
        if (OpenTrustedFolder(folder, refused).Valid()) RenameSpoolFiles(folder, path.FileSpec, check_);
    }
    rescanRequested_ = true;
    // A running pass lists the folder again once it has served the files it found (every folder
    // when the watch cannot tell which one changed).
    changedFolders_.resize(std::max(changedFolders_.size(), settings_.Paths.size()), true);
    if (pathIndex >= 0 && static_cast<std::size_t>(pathIndex) < changedFolders_.size())
        changedFolders_[static_cast<std::size_t>(pathIndex)] = true;
    else
        changedFolders_.assign(changedFolders_.size(), true);
    if (!Running() && printingEnabled_) host_.StartSpyTimer(kSpyDelayMs);
}

void TSpoolgateMonitor::ReloadSettings() {
    if (loading_) return;
    if (Running()) {
        reloadPending_ = true;
        return;
    }
    LoadAndApplySettings();
    tmPrintTimer();
}

bool TSpoolgateMonitor::FormCloseQuery() {
    if (Running() && !host_.AskYesNo(Utf8ToAnsi("Opravdu přerušit probíhající tisk?"))) {
        quitRequested_ = false;
        return false;
    }
    engine_.SetCancelled(true);
    if (printingEnabled_) SetPrintingEnabled(false);
    return true;
}

void TSpoolgateMonitor::RequestQuit() { quitRequested_ = true; }

void TSpoolgateMonitor::SetPrintingEnabled(bool enabled) {
    printingEnabled_ = enabled;
    if (enabled) {
        host_.ShowTrayImage(0);
        if (!Running()) host_.StartPrintTimer(PrintInterval());
    } else {
        host_.StopPrintTimer();
        host_.StopSpyTimer();
        host_.ShowTrayImage(2);
    }
}

}  // namespace sg
