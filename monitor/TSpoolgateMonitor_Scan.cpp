// The scan pass: every active print folder, every spool file in its "KTISKU/", each handed to the
// engine or to Jobfeed.
#include "monitor/TSpoolgateMonitor.h"

#include "base/files/TFileIdentity.h"
#include "base/trust/Accounts.h"
#include "base/trust/TrustedLinks.h"
#include "platform/messages/RuntimeFolder.h"
#include "platform/spool/PausePoints.h"
#include "platform/spool/TSpoolClaim.h"

#include "base/ErrnoText.h"
#include "base/Format.h"
#include "base/SpoolgateError.h"
#include "base/files/FileMask.h"
#include "base/files/FileOperations.h"
#include "base/files/PathNames.h"
#include "base/text/Ansi.h"
#include "base/text/FileNameText.h"
#include "base/text/ShownText.h"
#include "engine/input/ReservedPrinterNames.h"
#include "monitor/JobfeedCommand.h"
#include "monitor/SpoolFileNames.h"
#include "monitor/SpoolFolderListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <queue>

namespace sg {

namespace {

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The held file as it is now, while the name still leads to it; empty when it does not.
TFileIdentity HeldUnderItsName(const std::string& fileName, const TFileIdentity& read, const detail::UniqueFd* file) {
    struct stat st {};
    if (file != nullptr && ::fstat(file->Get(), &st) != 0) return {};
    const TFileIdentity named = TFileIdentity::Of(fileName);
    const TFileIdentity held = file != nullptr ? TFileIdentity::From(st) : named;
    return held.SameFile(file != nullptr ? named : read) ? held : TFileIdentity{};
}

// How long a printed file whose writer nobody could follow stays as printed before it goes: far
// longer than a writer pauses, and never shorter than the quiet time such a file had to keep.
std::chrono::milliseconds HoldTime(float spyTimeout) {
    return std::max(UncheckedSpoolSettle(spyTimeout), UnwatchedHold());
}

}  // namespace

// A print folder as a pass serves it: the copy of its settings the pass began with (a reload
// between two files may replace the list), the folder held open as it was checked, and its files in
// the order they arrived, listed again when the folder changed while they were served.
struct TSpoolgateMonitor::TFolderTurn {
    std::size_t Index = 0;  // in the settings' print folders
    TPathRec Path;
    std::string Folder;  // its "KTISKU/", with a trailing "/"
    bool Listed = false;
    std::shared_ptr<const detail::UniqueFd> Held;  // null when it cannot be served
    TIdleFiles* Idle = nullptr;                    // its files that need nothing until they change
    std::vector<TListedSpoolFile> Files;
    std::size_t Next = 0;
    // The files served in this pass that need no second look in it.
    std::set<std::string> Served;
    // When the soonest file of it that asked to be looked at again (still settling, or waiting out
    // a pause) wants that.
    std::optional<std::chrono::steady_clock::time_point> LookAgainAt;
    // When it was last listed, how long that took, and when the soonest file that listing left out
    // for a while (TIdleFiles) wants a look.
    std::chrono::steady_clock::time_point ListedAt;
    std::chrono::steady_clock::duration ListingTook{};
    std::optional<std::chrono::steady_clock::time_point> IdleUntil;
    // The files of the list that asked to be looked at again soon (still settling), by name: each
    // is served once its time has come, before the rest of a long list, and passed over until then.
    struct TLater {
        std::chrono::steady_clock::time_point At;
        TListedSpoolFile File;
    };
    std::map<std::string, TLater> Later;
    using TDue = std::pair<std::chrono::steady_clock::time_point, std::string>;
    std::priority_queue<TDue, std::vector<TDue>, std::greater<>> LaterTurns;  // soonest first
    // The next file to serve: one of Later whose time has come, else the list's next that is not
    // passed over. False when the list is served to its end.
    bool Pick(std::chrono::steady_clock::time_point now, TListedSpoolFile& file) {
        while (!LaterTurns.empty() && LaterTurns.top().first <= now) {
            const auto later = Later.find(LaterTurns.top().second);
            const bool current = later != Later.end() && later->second.At == LaterTurns.top().first;
            LaterTurns.pop();
            if (!current) continue;
            file = std::move(later->second.File);
            Later.erase(later);
            return true;
        }
        while (Next < Files.size()) {
            TListedSpoolFile& next = Files[Next++];
            if (Served.count(next.Name) != 0) continue;
            if (const auto later = Later.find(next.Name); later != Later.end()) {
                if (later->second.At > now) continue;
                Later.erase(later);
            }
            file = next;
            return true;
        }
        return false;
    }
};

void TSpoolgateMonitor::ScanPrintPaths() {
    // The runtime folder is made sure of once a pass, not once a file.
    claimRoom_ = ClaimFolder;
    if (claimRoom_.empty()) {
        try {
            claimRoom_ = SpoolgateRuntimeFolder();
        } catch (const IoError&) {
            // Each claim tries again, and a file whose claim fails stays for a later try.
        }
    }
    ForgetGoneHolds();
    changedFolders_.resize(settings_.Paths.size(), true);
    try {
        std::vector<TFolderTurn> folders;
        for (std::size_t i = 0; i < settings_.Paths.size(); ++i) {
            TFolderTurn folder;
            folder.Index = i;
            folder.Path.Assign(settings_.Paths[i]);
            if (folder.Path.Status <= 0 || folder.Path.Path.empty()) continue;
            folder.Folder = SpoolFolderOf(folder.Path);
            if (folder.Folder.back() != '/') folder.Folder += '/';
            folders.push_back(std::move(folder));
        }
        // The folders take turns, a file each, so that the many files of one folder (or files that
        // wait long for their printer) keep no file of another folder waiting behind them.
        for (bool served = true; served && printingEnabled_;) {
            served = false;
            for (TFolderTurn& folder : folders) {
                if (!printingEnabled_) break;
                if (ProcessPrintDirectory(folder)) served = true;
            }
        }
    } catch (const std::exception& e) { host_.ReportError(Utf8ToAnsi("Chyba při tisku ") + e.what()); }
    spoolFolder_.reset();
    if (printingEnabled_) host_.ShowTrayImage(0);
}

bool TSpoolgateMonitor::ProcessPrintDirectory(TFolderTurn& folder) {
    for (;;) {
        if (ListAgainNow(folder) && !ListPrintDirectory(folder)) return false;
        TListedSpoolFile file;
        if (!folder.Pick(Now(), file) && (!ListPrintDirectory(folder) || !folder.Pick(Now(), file))) return false;
        const std::string fileName = folder.Folder + file.Name;
        if (WaitsForQueue(fileName, file.Inode)) continue;
        spoolFolder_ = folder.Held;
        fileLookAgainMs_.reset();
        served_ = {folder.Idle, file.Inode, file.Stamp};
        host_.ShowTrayImage(1);
        ProcessFile(fileName, folder.Path);
        served_ = {};
        if (fileLookAgainMs_) {
            const auto at = Now() + std::chrono::milliseconds(*fileLookAgainMs_);
            if (!folder.LookAgainAt || at < *folder.LookAgainAt) folder.LookAgainAt = at;
            if (std::chrono::milliseconds(*fileLookAgainMs_) < kMinIdle) {
                folder.LaterTurns.push({at, file.Name});
                folder.Later[file.Name] = {at, std::move(file)};
            }
        } else {
            folder.Served.insert(file.Name);
        }
        host_.ProcessMessages();
        return true;
    }
}

bool TSpoolgateMonitor::ListAgainNow(const TFolderTurn& folder) const {
    // A long list (thousands of files of one user) is not served to its end before a file that
    // came meanwhile, or one left out whose time to look again has come, is seen: the folder is
    // listed again, as often as its listing costs a quarter of the time at most.
    if (!folder.Held || folder.Next >= folder.Files.size()) return false;
    const auto now = Now();
    const bool due = folder.IdleUntil && now >= *folder.IdleUntil;
    if (!changedFolders_[folder.Index] && !due) return false;
    return now - folder.ListedAt >= std::max<std::chrono::steady_clock::duration>(kLongList, 3 * folder.ListingTook);
}

bool TSpoolgateMonitor::ListPrintDirectory(TFolderTurn& folder) {
    if (folder.Listed) {
        // Its files are served: those printed go now, as the folder's last file did before.
        if (std::any_of(printed_.begin(), printed_.end(),
                        [&](const TPrinted& file) { return file.Folder == folder.Held; })) {
            DeletePrintedFiles();
        }
        if (!folder.Held) return false;
        const bool due = folder.LookAgainAt && Now() >= *folder.LookAgainAt;
        if (!changedFolders_[folder.Index] && !due) return false;
    } else {
        folder.Listed = true;
        folder.Held = OpenSpoolFolder(folder.Folder);
        if (!folder.Held) return false;
    }
    const bool changed = changedFolders_[folder.Index];
    changedFolders_[folder.Index] = false;
    folder.LookAgainAt.reset();
    folder.IdleUntil.reset();
    folder.Files.clear();
    folder.Next = 0;
    std::vector<std::string> masks = SplitMasks(folder.Path.FileSpec);
    if (masks.empty()) masks.push_back("*.*");
    const unsigned listing = ++listings_;
    folder.Idle = &idleFiles_[folder.Folder];
    const auto now = Now();
    const auto started = std::chrono::steady_clock::now();
    struct stat held {};
    if (::fstat(folder.Held->Get(), &held) != 0) return false;
    // Without a watch that reports every change, each file left alone is stamped again.
    const bool compare =
        folder.Idle->BeginListing(now, changed || !host_.WatchesPrintFolder(static_cast<int>(folder.Index)), held);
    std::optional<std::chrono::steady_clock::time_point> soonest;  // a file left alone for a while
    const auto leftAlone = [&](const TListedSpoolFile& file, std::optional<std::uint64_t> stamp) {
        const auto until = folder.Idle->LeftAlone(file.Inode, stamp, now);
        if (until && *until != TIdleFiles::kUntilChanged && (!soonest || *until < *soonest)) soonest = *until;
        return until.has_value();
    };
    const bool whole = ListSpoolFolder(folder.Held->Get(), masks, folder.Files, [&](TListedSpoolFile& file) {
        if (!waiting_.empty()) {
            const auto waiting = waiting_.find(folder.Folder + file.Name);
            if (waiting != waiting_.end() && waiting->second.Inode == file.Inode) {
                // Its place as it was when it failed: a file that waits is not looked at.
                waiting->second.Listing = listing;
                file.Arrived = waiting->second.Arrived;
                return true;
            }
            if (waiting != waiting_.end()) waiting_.erase(waiting);  // another file under the name
        }
        // Looked at before, and nothing has changed in the folder since: not even a stat().
        if (!compare && leftAlone(file, std::nullopt)) return false;
        struct stat st {};
        // A file gone meanwhile sorts first, and is skipped.
        if (::fstatat(folder.Held->Get(), file.Name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return true;
        file.Inode = st.st_ino;
        file.Owner = st.st_uid;
        file.Arrived = st.st_mtim;
        file.Stamp = TIdleFiles::Stamp(st);
        // Looked at before and as it was then: it costs this stat() alone.
        return !leftAlone(file, file.Stamp);
    });
    folder.Idle->EndListing(whole);
    folder.ListedAt = now;
    folder.ListingTook = std::chrono::steady_clock::now() - started;
    if (soonest) {
        // The files left alone for a while are looked at again once their time has come, but the
        // folder is not listed for them more often than its listing costs a fiftieth of the time.
        soonest = std::max(*soonest, now + 50 * folder.ListingTook);
        folder.LookAgainAt = soonest;
        folder.IdleUntil = soonest;
        LookAgainIn(
            std::max(1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(*soonest - now).count())));
    }
    SortByArrival(folder.Files);
    if (whole) {
        // The files that waited here and are gone (printed by hand, deleted) are forgotten.
        for (auto it = waiting_.lower_bound(folder.Folder);
             it != waiting_.end() && it->first.starts_with(folder.Folder);) {
            it = it->second.Listing != listing && it->first.find('/', folder.Folder.size()) == std::string::npos
                     ? waiting_.erase(it)
                     : std::next(it);
        }
    }
    return !folder.Files.empty();
}

bool TSpoolgateMonitor::WaitsForQueue(const std::string& fileName, ino_t inode) {
    const auto waiting = waiting_.find(fileName);
    if (waiting == waiting_.end() || waiting->second.Inode != inode) return false;
    const std::optional<std::chrono::milliseconds> wait = engine_.QueueWaitLeft(waiting->second.Queue);
    // Its queue is asked again now: this file may be the one that asks.
    if (!wait) return false;
    LookAgainIn(static_cast<int>(wait->count()));
    return true;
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
        host_.ReportError(Format(Utf8ToAnsi("Tiskový adresář [%s] nelze číst: %s").c_str(),
                                 EscapeControls(Utf8ToAnsi(folder)), ErrnoText(error)));
    }
    return false;
}

std::shared_ptr<const detail::UniqueFd> TSpoolgateMonitor::OpenSpoolFolder(const std::string& folder) {
    // Print folders are often shared: another user may have put a link on the way. The folder is
    // reached through trusted links only and held open, so that every file of the pass is the
    // folder's own, wherever its path leads meanwhile.
    std::string refused;
    auto held = std::make_shared<const detail::UniqueFd>(OpenTrustedFolder(folder, refused));
    if (!refused.empty()) {
        if (reportedFolders_.insert(folder).second) {
            host_.ReportError(Format(Utf8ToAnsi("Soubory tiskového adresáře [%s] se netisknou: cesta k němu vede přes "
                                                "symbolický odkaz [%s] jiného uživatele.")
                                         .c_str(),
                                     EscapeControls(Utf8ToAnsi(folder)), EscapeControls(Utf8ToAnsi(refused))));
        }
        return nullptr;
    }
    if (!FolderReadable(folder) || !held->Valid()) return nullptr;
    return held;
}

void TSpoolgateMonitor::ProcessFile(const std::string& fileName, const TPathRec& path) {
    try {
        if (settings_.ExternalPrint && JobfeedRunning(fileName)) return;
        const TSpoolCheck check = check_.Check(fileName);
        if (check.State == TSpoolReadiness::NotYet && check.RetryInMs > 0) {
            // Still settling: as it is, it is worth no look before then.
            LookAgainIn(check.RetryInMs);
            LeaveAlone(Now() + std::chrono::milliseconds(check.RetryInMs));
        }
        if (check.UntilChanged) LeaveAlone();
        if (check.State != TSpoolReadiness::Ready) return;  // left for a later pass, never touched
        // A file whose last try failed waits out its pause instead of failing every pass.
        if (WaitingForRetry(fileName)) return;
        // Its name must still lead to the file of the folder that was checked.
        const std::shared_ptr<const detail::UniqueFd> folder = spoolFolder_;
        const std::string name = ExtractFileName(fileName);
        if (folder && !TFileIdentity::Of(fileName).SameFile(TFileIdentity::In(folder->Get(), name))) return;

        if (settings_.ExternalPrint) {
            PrintExternally(fileName, path);  // Jobfeed deletes the file once it is printed
            return;
        }
        const THoldVerdict hold = HoldOf(fileName);
        if (hold == THoldVerdict::Waiting || hold == THoldVerdict::Grown) return;
        // A Jobfeed printing the same file has it claimed: it is left to that Jobfeed.
        std::unique_ptr<TSpoolClaim> claim;
        try {
            claim = TSpoolClaim::Take(fileName, claimRoom_);
        } catch (const IoError& error) {
            // No claim can be made at all (a full or read-only runtime folder): every file waits
            // for it, so it is said once, not once a file, until claims work again.
            if (!claimFailureReported_) host_.ReportError(error.Message());
            claimFailureReported_ = true;
            RememberFailure(fileName, {});
            return;
        }
        claimFailureReported_ = false;
        if (!claim) return;
        // The file of the checked folder: the engine prints that one or nothing, and it is what is
        // deleted afterwards.
        const TFileIdentity read = folder ? TFileIdentity::In(folder->Get(), name) : TFileIdentity::Of(fileName);
        if (read.Empty()) return;  // gone meanwhile
        if (hold == THoldVerdict::Release) {
            // Printed a while ago and untouched since: deleted now.
            ForgetHeld(fileName);
            AddPrinted({fileName, read, std::move(claim), folder, true, TJobJournal::TOutput::Durable}, path);
            return;
        }
        TJobJournal* journal = Journal();
        if (journal) {
            // Printed before by a program (this one, Jobfeed) that ended before it deleted the
            // file: deleted with this batch, not printed again.
            if (const std::optional<TJobJournal::TEntry> done = journal->Find(read)) {
                if (TJobJournal::JobFinished(*done)) {
                    if (check.Unwatched) {
                        // Nobody can see its writer either: kept a while, as if printed just now,
                        // with what that job stored put on the disk first.
                        if (done->Output == TJobJournal::TOutput::Pending) TJobJournal::SyncPendingOutput();
                        HoldPrinted(fileName, read, path.CodePage);
                        return;
                    }
                    AddPrinted({fileName, read, std::move(claim), folder, true, done->Output}, path);
                    return;
                }
                // Ended before its PDF had its name: printed now, but for the printer jobs it sent.
                if (done->Done) journal->Reopen({read});
            }
        }
        // From the moment its PDF has its name a kill does not print the file again, although it
        // is deleted only once the PDF is safe on the disk, with the others of the batch. Printer
        // jobs count once every copy is accepted.
        // Just before the PDF takes its name, which file that is: a kill right after the rename
        // still finds it in place and does not print the spool file again.
        bool recorded = false;
        bool noted = false;  // the journal has a record of this job, of either kind
        const auto record = [&] {
            if (!recorded && journal) recorded = journal->Finished(fileName, read, TJobJournal::TOutput::Pending);
        };
        syncBatch_.OnNaming = [&](const std::string& target, int fd) {
            struct stat st {};
            if (!journal || ::fstat(fd, &st) != 0) return;
            TFileIdentity output;
            output.Device = st.st_dev;
            output.Inode = st.st_ino;
            output.Size = st.st_size;
            // Not noted, the PDF takes no name: a kill after it would print the file again.
            if (!journal->Naming(fileName, read, target, output)) throw journal->NotWritten();
            noted = true;
        };
        syncBatch_.OnAdd = record;
        syncBatch_.OnRenaming = [] { PauseAt("pdf-renaming"); };
        const auto unhook = [this] {
            syncBatch_.OnNaming = nullptr;
            syncBatch_.OnAdd = nullptr;
            syncBatch_.OnRenaming = nullptr;
        };
        bool printed = false;
        try {
            printed = PrintQueuedFile(fileName, path, read);
        } catch (...) {
            unhook();
            if (noted || recorded) journal->Reopen({read});
            throw;
        }
        unhook();
        if (!printed) {
            if (noted || recorded) journal->Reopen({read});  // failed after its PDF: stays, printed again
            // The engine has said why, once for the file as it is. A queue that refused it, or did
            // not answer, is one fault: the file waits for the queue as a whole.
            if (const std::optional<std::string> queue = engine_.FailingQueue()) {
                retries_.Forget(fileName);
                waiting_[fileName] = TWaiting{*queue, read.Inode, read.Changed, listings_};
                if (const auto wait = engine_.QueueWaitLeft(*queue)) LookAgainIn(static_cast<int>(wait->count()));
                return;
            }
            waiting_.erase(fileName);
            // Any other failure: the file waits out a pause of its own.
            RememberFailure(fileName, {});
            return;
        }
        record();
        retries_.Forget(fileName);
        // Printed after it waited for its queue: the queue takes jobs again, and the files that wait
        // for it in the folders served before this one are served at once.
        if (waiting_.erase(fileName) != 0) rescanRequested_ = true;
        TPrinted done{fileName, read, std::move(claim), folder};
        done.Hold = check.Unwatched;
        AddPrinted(std::move(done), path);
    } catch (const std::exception& e) {
        // Nothing here says the file cannot print (a full disk, a runtime folder that cannot be
        // made, memory): it stays, and is tried again after a pause, reported once.
        RememberFailure(fileName,
                        Utf8ToAnsi("Chyba při tisku ") + ShownFileName(fileName, path.CodePage) + " :: " + e.what());
    }
}

void TSpoolgateMonitor::AddPrinted(TPrinted file, const TPathRec& path) {
    file.NameCodePage = path.CodePage;
    file.Stamp = served_.Stamp;
    printed_.push_back(std::move(file));
    if (printed_.size() >= kSyncBatchFiles) DeletePrintedFiles();
}

void TSpoolgateMonitor::LookAgainIn(int ms) {
    if (retryInMs_ == 0 || ms < retryInMs_) retryInMs_ = ms;
    if (!fileLookAgainMs_ || ms < *fileLookAgainMs_) fileLookAgainMs_ = ms;
}

bool TSpoolgateMonitor::WaitingForRetry(const std::string& fileName) {
    const auto now = Now();
    const std::optional<std::chrono::milliseconds> wait = retries_.WaitLeft(fileName, now);
    if (!wait) return false;
    LookAgainIn(static_cast<int>(wait->count()));
    LeaveAlone(now + *wait);
    return true;
}

void TSpoolgateMonitor::LeaveAlone(std::chrono::steady_clock::time_point until) {
    if (served_.Idle == nullptr || served_.Stamp == 0) return;
    // A short wait (a file settling) is no reason to leave a file out: it is looked at right then.
    if (until != TIdleFiles::kUntilChanged && until - Now() < kMinIdle) return;
    served_.Idle->LeaveAlone(served_.Inode, served_.Stamp, until);
}

void TSpoolgateMonitor::RememberFailure(const std::string& fileName, const std::string& message) {
    if (retries_.Failed(fileName, Now()) && !message.empty()) host_.ReportError(message);
}

TJobJournal* TSpoolgateMonitor::Journal() {
    if (journal_) return journal_.get();
    try {
        journal_ = std::make_unique<TJobJournal>(ClaimFolder);
        journalReported_ = false;
    } catch (const SpoolgateError& error) {
        // Printing goes on; a monitor killed between a job and its deletion may print it again.
        if (!journalReported_) host_.ReportError(error.Message());
        journalReported_ = true;
    }
    return journal_.get();
}

bool TSpoolgateMonitor::PrintQueuedFile(const std::string& fileName, const TPathRec& path,
                                        const TFileIdentity& checked) {
    engine_.SetCancelled(false);
    // The batch is lent for this job only: other users of the engine sync as they store.
    struct TLend {
        IPrintEngine& Engine;
        ~TLend() { Engine.SetSyncBatch(nullptr); }
    } lend{engine_};
    engine_.SetSyncBatch(&syncBatch_);
    return engine_.PrintFile(fileName, path, checked);
}

void TSpoolgateMonitor::DeletePrintedFiles() {
    if (printed_.empty() && syncBatch_.Size() == 0) return;
    std::vector<TPrinted> printed = std::move(printed_);
    printed_.clear();
    TJobJournal* journal = journal_.get();
    std::vector<TFileIdentity> done;
    try {
        syncBatch_.Flush();
    } catch (const SpoolgateError& error) {
        // Not safe on the disk: the spool files stay and are printed again.
        host_.ReportError(error.Message());
        for (const TPrinted& file : printed) {
            if (!file.Found) done.push_back(file.Read);
        }
        // Printed again, all but the printer jobs the scheduler already took.
        if (journal) journal->Reopen(done);
        return;
    }
    // Found files were printed by a program that may have ended before its PDF reached the disk.
    const bool pending = std::any_of(printed.begin(), printed.end(), [](const TPrinted& file) {
        return file.Found && file.Output == TJobJournal::TOutput::Pending;
    });
    if (pending) TJobJournal::SyncPendingOutput();
    for (const TPrinted& file : printed) {
        if (file.Hold)
            HoldPrinted(file.File, file.Read, file.NameCodePage);  // its record stays until it is deleted
        else if (DeletePrintedFile(file))
            done.push_back(file.Read);
    }
    if (journal) journal->Drop(done);
}

bool TSpoolgateMonitor::DeletePrintedFile(const TPrinted& file) {
    const std::string& fileName = file.File;
    const TFileIdentity& printed = file.Read;
    // In the folder that was checked, not wherever the path leads now.
    const TDeleteResult result = file.Folder ? DeleteIfUnchanged(file.Folder->Get(), ExtractFileName(fileName), printed)
                                             : DeleteIfUnchanged(fileName, printed);
    switch (result) {
    case TDeleteResult::Deleted:
    case TDeleteResult::Gone:
        undeletable_.erase({printed.Device, printed.Inode});
        return true;
    case TDeleteResult::Changed:
        // Written to, or replaced, while it printed: what came meanwhile must not be lost.
        host_.ReportError(Format(Utf8ToAnsi("Tiskový soubor [%s] se během tisku změnil, zůstává pro další "
                                            "průchod.")
                                     .c_str(),
                                 ShownFileName(fileName, file.NameCodePage)));
        return true;
    case TDeleteResult::Failed:
        UndeletableFile(file, errno);
        return false;
    }
    return false;
}

void TSpoolgateMonitor::UndeletableFile(const TPrinted& file, int error) {
    // Its record stays, so that it is not printed again; as it is, it is looked at no more (a
    // folder may hold thousands of files of another user that the user may not delete).
    const std::string folder = ExtractFilePath(file.File);
    if (const auto idle = idleFiles_.find(folder); idle != idleFiles_.end() && file.Stamp != 0)
        idle->second.LeaveAlone(file.Read.Inode, file.Stamp, TIdleFiles::kUntilChanged, true);
    // Said once, not at every pass: for a file of the user's own; for another user's files once
    // for all of his in the folder.
    struct stat st {};
    const std::string name = ExtractFileName(file.File);
    const bool known = file.Folder ? ::fstatat(file.Folder->Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0
                                   : ::lstat(file.File.c_str(), &st) == 0;
    const std::string shown = ShownFileName(file.File, file.NameCodePage);
    if (!known || st.st_uid == ::geteuid()) {
        if (undeletable_.insert({file.Read.Device, file.Read.Inode}).second)
            host_.ReportError(Utf8ToAnsi("Nelze odstranit vytištěný soubor") + " " + shown);
        return;
    }
    if (undeletableOwners_.insert({folder, st.st_uid}).second) {
        host_.ReportError(Format(Utf8ToAnsi("Nelze odstranit vytištěný soubor %s: patří uživateli %s (%s). Jeho další "
                                            "vytištěné soubory v této složce, které nelze odstranit, se už nehlásí.")
                                     .c_str(),
                                 shown, Utf8ToAnsi(UserName(st.st_uid)), ErrnoText(error)));
    }
}

void TSpoolgateMonitor::HoldPrinted(const std::string& fileName, const TFileIdentity& read, int nameCodePage) {
    auto file = std::make_shared<const detail::UniqueFd>(
        ::open(fileName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (!file->Valid() || ::fstat(file->Get(), &st) != 0 || !TFileIdentity::From(st).SameFile(read)) {
        ForgetHeld(fileName);  // gone or replaced meanwhile: nothing of it is left to delete
        return;
    }
    ForgetHeld(fileName);
    if (heldOpen_ >= kMaxHeldOpen) file.reset();
    if (file) ++heldOpen_;
    held_[fileName] = THeld{read, std::move(file), Now(), false, nameCodePage};
    LookAgainIn(static_cast<int>(HoldTime(settings_.SpyTimeout).count()));
}

TSpoolgateMonitor::THoldVerdict TSpoolgateMonitor::HoldOf(const std::string& fileName) {
    const auto it = held_.find(fileName);
    if (it == held_.end()) return THoldVerdict::None;
    THeld& held = it->second;
    const TFileIdentity now = HeldUnderItsName(fileName, held.Read, held.File.get());
    if (now.Empty()) {
        ForgetHeld(it);  // another file under the name: a new job
        return THoldVerdict::None;
    }
    if (!(held.Read == now)) {
        // Its writer went on after the file was printed. Printed again it would repeat what was
        // printed, deleted it would lose what came: it stays, and the user hears of it once.
        if (!held.Reported) {
            host_.ReportError(Format(Utf8ToAnsi("Tiskový soubor [%s] se po vytištění ještě změnil (jeho zápis se na "
                                                "čas zastavil). Aby se nic nevytisklo dvakrát, znovu se netiskne ani "
                                                "nemaže: dotiskněte ho ručně a smažte.")
                                         .c_str(),
                                     ShownFileName(fileName, held.NameCodePage)));
            held.Reported = true;
        }
        LeaveAlone();  // said once: it waits for the user as it is
        return THoldVerdict::Grown;
    }
    const auto hold = HoldTime(settings_.SpyTimeout);
    const auto quiet = Now() - held.Since;
    if (quiet >= hold) return THoldVerdict::Release;
    LookAgainIn(std::max(1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(hold - quiet).count())));
    LeaveAlone(held.Since + hold);
    return THoldVerdict::Waiting;
}

void TSpoolgateMonitor::ForgetGoneHolds() {
    // A held file that went is forgotten here, or when its name is served again. Those held open
    // are looked at every pass, to let their descriptors go; of the others (thousands, maybe, of
    // another user's files) a few at a time in turn.
    std::size_t budget = kGoneHoldLooks;
    auto turn = held_.lower_bound(heldTurn_);
    for (auto it = held_.begin(); it != held_.end();) {
        const auto next = std::next(it);
        if (it->second.File && HeldUnderItsName(it->first, it->second.Read, it->second.File.get()).Empty()) {
            if (turn == it) turn = next;
            ForgetHeld(it);
        }
        it = next;
    }
    for (; turn != held_.end() && budget > 0; --budget) {
        const auto next = std::next(turn);
        if (!turn->second.File && HeldUnderItsName(turn->first, turn->second.Read, nullptr).Empty()) ForgetHeld(turn);
        turn = next;
    }
    heldTurn_ = turn != held_.end() ? turn->first : std::string();
}

void TSpoolgateMonitor::ForgetHeld(std::map<std::string, THeld>::iterator held) {
    if (held->second.File) --heldOpen_;
    held_.erase(held);
}

void TSpoolgateMonitor::ForgetHeld(const std::string& fileName) {
    if (const auto held = held_.find(fileName); held != held_.end()) ForgetHeld(held);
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
    const bool pathPrinterInstalled = TakesFolderPrinter(path.Printer);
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

bool TSpoolgateMonitor::TakesFolderPrinter(const std::string& printer) {
    if (printer.empty() || IsMainSettingsPrinter(printer)) return false;
    // The internal PDF writer and the default printer are always there: no scheduler is asked.
    if (IsInternalPdfPrinter(printer) || IsDefaultPrinter(printer)) return true;
    try {
        return host_.IsPrinterInstalled(printer);
    } catch (const std::exception&) {
        // A scheduler that cannot be asked now has not lost the printer: Jobfeed gets the folder's
        // own, asks again and says why it cannot print, and the file waits for it. The main
        // settings' printer in its place would print the file where it does not belong.
        return true;
    }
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
            // Jobfeed has said why; the file as it is now waits out a pause, a changed one does not.
            RememberFailure(it->first, {});
        } else {
            retries_.Forget(it->first);
        }
        it = jobfeeds_.erase(it);
    }
    ForgetGoneRetries();
}

void TSpoolgateMonitor::ForgetGoneRetries() {
    // Files gone by other means (printed by hand, removed) are forgotten.
    retries_.ForgetIf([this](const std::string& file) { return jobfeeds_.count(file) == 0 && !Exists(file); });
}

std::chrono::milliseconds TSpoolgateMonitor::RetryPause(int failures) { return TRetryPauses::Pause(failures); }

}  // namespace sg
