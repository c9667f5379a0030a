// The scan pass: every active print folder, every spool file in its "KTISKU/", each handed to the
// engine or to Jobfeed.
#include "monitor/TSpoolgateMonitor.h"

#include "base/TFileIdentity.h"
#include "platform/TSpoolClaim.h"

#include "base/Ansi.h"
#include "base/ErrnoText.h"
#include "base/FileMask.h"
#include "base/FileOperations.h"
#include "base/Format.h"
#include "base/SpoolgateError.h"
#include "engine/FileList.h"
#include "monitor/JobfeedCommand.h"
#include "monitor/SpoolFileNames.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <exception>

namespace sg {

namespace {

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

void TSpoolgateMonitor::ScanPrintPaths() {
    try {
        const std::size_t count = settings_.Paths.size();
        for (std::size_t i = 0; i < count && printingEnabled_; ++i) {
            // A copy: a reload between two files may replace the list.
            TPathRec path;
            path.Assign(settings_.Paths[i]);
            if (path.Status > 0 && !path.Path.empty()) ProcessPrintDirectory(SpoolFolderOf(path), path);
        }
    } catch (const std::exception& e) { host_.ReportError(Utf8ToAnsi("Chyba při tisku ") + e.what()); }
}

bool TSpoolgateMonitor::FolderReadable(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir) {
        ::closedir(dir);
        reportedFolders_.erase(folder);
        return true;
    }
    const int error = errno;
    // Once per folder until it works again or the settings change, not at every pass.
    if (reportedFolders_.insert(folder).second) {
        host_.ReportError(
            Format(Utf8ToAnsi("Tiskový adresář [%s] nelze číst: %s").c_str(), Utf8ToAnsi(folder), ErrnoText(error)));
    }
    return false;
}

bool TSpoolgateMonitor::ProcessPrintDirectory(const std::string& folderName, const TPathRec& path) {
    std::string folder = folderName;
    if (folder.back() != '/') folder += '/';
    if (!FolderReadable(folder)) return true;

    std::vector<std::string> masks = SplitMasks(path.FileSpec);
    if (masks.empty()) masks.push_back("*.*");

    TFileList files;
    for (const std::string& mask : masks) {
        if (!printingEnabled_) break;
        // The list is kept across the masks: a file two masks match is visited once.
        const std::size_t first = files.size();
        BuildFileList(folder, mask, faAnyFile, files, false);
        for (std::size_t i = first; i < files.size() && printingEnabled_; ++i) {
            host_.ShowTrayImage(1);
            ProcessFile(folder + files[i].Name, path);
            host_.ProcessMessages();
        }
    }
    DeletePrintedFiles();
    if (printingEnabled_) host_.ShowTrayImage(0);
    return true;
}

void TSpoolgateMonitor::ProcessFile(const std::string& fileName, const TPathRec& path) {
    try {
        if (settings_.ExternalPrint && JobfeedRunning(fileName)) return;
        const TSpoolCheck check = check_.Check(fileName);
        if (check.State == TSpoolReadiness::NotYet && check.RetryInMs > 0 &&
            (retryInMs_ == 0 || check.RetryInMs < retryInMs_)) {
            retryInMs_ = check.RetryInMs;
        }
        if (check.State != TSpoolReadiness::Ready) return;  // left for a later pass, never touched

        if (settings_.ExternalPrint) {
            // A file that Jobfeed left behind before waits out its pause instead of starting a
            // new Jobfeed every pass.
            const auto retry = jobfeedRetries_.find(fileName);
            if (retry != jobfeedRetries_.end()) {
                const auto wait = std::chrono::ceil<std::chrono::milliseconds>(retry->second.NotBefore - Now());
                if (wait.count() > 0) {
                    const int ms = static_cast<int>(std::min<std::int64_t>(wait.count(), 600000));
                    if (retryInMs_ == 0 || ms < retryInMs_) retryInMs_ = ms;
                    return;
                }
            }
            PrintExternally(fileName, path);  // Jobfeed deletes the file once it is printed
        } else {
            // A Jobfeed printing the same file has it claimed: it is left to that Jobfeed.
            std::unique_ptr<TSpoolClaim> claim = TSpoolClaim::Take(fileName, ClaimFolder);
            if (!claim) return;
            const TFileIdentity read = TFileIdentity::Of(fileName);
            if (PrintQueuedFile(fileName, path)) {
                // Deleted once its PDF is safe on the disk, with the others of the batch.
                printed_.push_back({fileName, read, std::move(claim)});
                if (printed_.size() >= kSyncBatchFiles) DeletePrintedFiles();
            }
        }
    } catch (const std::exception& e) {
        host_.ReportError(Utf8ToAnsi("Chyba při tisku ") + Utf8ToAnsi(fileName) + " :: " + e.what());
        if (Exists(fileName)) DeleteFile(fileName);  // a failure here is not reported again
    }
}

bool TSpoolgateMonitor::PrintQueuedFile(const std::string& fileName, const TPathRec& path) {
    engine_.SetCancelled(false);
    // The batch is lent for this job only: other users of the engine sync as they store.
    struct TLend {
        IPrintEngine& Engine;
        ~TLend() { Engine.SetSyncBatch(nullptr); }
    } lend{engine_};
    engine_.SetSyncBatch(&syncBatch_);
    return engine_.PrintFile(fileName, path);
}

void TSpoolgateMonitor::DeletePrintedFiles() {
    if (printed_.empty() && syncBatch_.Size() == 0) return;
    std::vector<TPrinted> printed = std::move(printed_);
    printed_.clear();
    try {
        syncBatch_.Flush();
    } catch (const SpoolgateError& error) {
        // Not safe on the disk: the spool files stay and are printed again.
        host_.ReportError(error.Message());
        return;
    }
    for (const TPrinted& file : printed) DeletePrintedFile(file.File, file.Read);
}

void TSpoolgateMonitor::DeletePrintedFile(const std::string& fileName, const TFileIdentity& printed) {
    switch (DeleteIfUnchanged(fileName, printed)) {
    case TDeleteResult::Deleted:
    case TDeleteResult::Gone:
        break;
    case TDeleteResult::Changed:
        // Written to, or replaced, while it printed: what came meanwhile must not be lost.
        host_.ReportError(Format(Utf8ToAnsi("Tiskový soubor [%s] se během tisku změnil, zůstává pro další "
                                            "průchod.")
                                     .c_str(),
                                 Utf8ToAnsi(fileName)));
        break;
    case TDeleteResult::Failed:
        host_.ReportError(Utf8ToAnsi("Nelze odstranit vytištěný soubor") + " " + Utf8ToAnsi(fileName));
        break;
    }
}

bool TSpoolgateMonitor::PrintExternally(const std::string& fileName, const TPathRec& path) {
    const std::string program = programFolder_ + kJobfeedName;
    if (::access(program.c_str(), X_OK) != 0) {
        // Files pile up while Jobfeed is missing: say so once.
        if (!jobfeedMissingReported_) {
            host_.ReportError(Format(Utf8ToAnsi("Program [%s] pro tisk souborů nebyl nalezen, soubory zůstávají "
                                                "ve frontě.")
                                         .c_str(),
                                     Utf8ToAnsi(program)));
            jobfeedMissingReported_ = true;
        }
        return false;
    }
    jobfeedMissingReported_ = false;
    const bool pathPrinterInstalled = !path.Printer.empty() && host_.IsPrinterInstalled(path.Printer);
    try {
        jobfeeds_[fileName] =
            StartProcess(BuildJobfeedCommand(program, fileName, path, settings_, pathPrinterInstalled), programFolder_);
    } catch (const IoError& e) {
        // The file stays for the next pass: nothing is wrong with it.
        host_.ReportError(e.what());
        return false;
    }
    return true;
}

bool TSpoolgateMonitor::JobfeedRunning(const std::string& fileName) {
    ReapJobfeeds();
    return jobfeeds_.count(fileName) != 0;
}

void TSpoolgateMonitor::ReapJobfeeds() {
    for (auto it = jobfeeds_.begin(); it != jobfeeds_.end();) {
        int status = 0;
        const pid_t done = ::waitpid(it->second, &status, WNOHANG);
        if (done == 0) {
            ++it;
            continue;
        }
        if (Exists(it->first)) {
            TJobfeedRetry& retry = jobfeedRetries_[it->first];
            ++retry.Failures;
            retry.NotBefore = Now() + JobfeedRetryPause(retry.Failures);
        } else {
            jobfeedRetries_.erase(it->first);
        }
        it = jobfeeds_.erase(it);
    }
    // Files gone by other means (printed by hand, removed) are forgotten.
    for (auto it = jobfeedRetries_.begin(); it != jobfeedRetries_.end();) {
        if (jobfeeds_.count(it->first) == 0 && !Exists(it->first))
            it = jobfeedRetries_.erase(it);
        else
            ++it;
    }
}

std::chrono::milliseconds TSpoolgateMonitor::JobfeedRetryPause(int failures) {
    const int doublings = std::clamp(failures - 1, 0, 9);
    return std::min(std::chrono::milliseconds(2000LL << doublings), std::chrono::milliseconds(600000));
}

}  // namespace sg
