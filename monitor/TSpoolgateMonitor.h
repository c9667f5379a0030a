#pragma once

#include "base/UniqueFd.h"
#include "base/files/TFileIdentity.h"
#include "base/files/TSyncBatch.h"
#include "monitor/IMonitorHost.h"
#include "monitor/IPrintEngine.h"
#include "monitor/TIdleFiles.h"
#include "monitor/TMonitorSettings.h"
#include "monitor/TRetryPauses.h"
#include "monitor/TSpoolFileCheck.h"
#include "platform/spool/TJobJournal.h"

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sg {

class TSpoolClaim;

// The monitor's work, without a window: the start step after the single-instance check, the
// scan passes over the print folders, the dispatch of each spool file to the engine or to
// Jobfeed, the folder-change and reload rules, and the close question. Everything runs on the
// thread of the host's event loop; the host calls tmPrintTimer from both timers and
// PrintPathChanged from the folder watch.
class TSpoolgateMonitor {
public:
    // programFolder ends in "/"; Jobfeed is looked for there.
    TSpoolgateMonitor(IMonitorHost& host, IPrintEngine& engine, ISettingsStore& store, ISpoolFileCheck& check,
                      std::string programFolder);
    ~TSpoolgateMonitor();
    TSpoolgateMonitor(const TSpoolgateMonitor&) = delete;
    TSpoolgateMonitor& operator=(const TSpoolgateMonitor&) = delete;

    // Loads the settings and starts the watch and the timer. On the first run (no settings file
    // when the program started) it asks whether to set up the print folders, unless the settings
    // say there are none; otherwise it runs one pass at once. False when the setup was asked for.
    // MonitorStartError when the settings file cannot be read, or the first run cannot save it.
    bool StartForm(bool firstRun);

    // OnTimer of the print timer and of the spy timer: a pass, repeated while folders changed.
    void tmPrintTimer();
    // One pass over every active print folder.
    void ScanPass();
    // A watched folder changed: the index of its record in Settings().Paths, -1 when unknown.
    // With RenameFiles, its ready spool files get new names first.
    void PrintPathChanged(int pathIndex = -1);
    // The settings file changed: reload now, or after the running pass.
    void ReloadSettings();

    // The user asked to end the program: while a job runs, ask first. True when the program may
    // close; the running job is then cancelled and printing suspended.
    bool FormCloseQuery();
    // The tray's quit command.
    void RequestQuit();

    // A test print (WM_TESTPRINT): the kind's test file from the program folder, the character
    // table (kind 5) in the DOS code page codePage, any other kind in 852. Refused with a warning
    // while a pass or a job runs. The settings it switches for the job are back afterwards,
    // whatever happened; the settings file is read again after the next pass.
    void TestPrint(long long kind, long long codePage);
    // Where the test print's copy goes ("" for the product's temporary folder).
    std::string TempFolder;

    // Suspends or resumes printing; a running pass stops after its current file.
    void SetPrintingEnabled(bool enabled);

    // The clock of the pauses between the tries on a file that failed (tests set it).
    std::function<std::chrono::steady_clock::time_point()> Now = [] { return std::chrono::steady_clock::now(); };
    // The pause after the n-th try that left its file behind (a job that failed or raised, a
    // Jobfeed that ended without printing it): 2 s, doubling, at most 10 min.
    static std::chrono::milliseconds RetryPause(int failures);

    // Where the claims on spool files and the journal of finished jobs are kept ("" is the
    // per-user runtime folder, which Jobfeed uses too).
    std::string ClaimFolder;

    const TMonitorSettings& Settings() const { return settings_; }
    bool PrintingEnabled() const { return printingEnabled_; }
    bool RescanRequested() const { return rescanRequested_; }
    bool QuitRequested() const { return quitRequested_; }
    // A pass or a job runs. The engine clears its own flag at the end of every job, so the pass
    // keeps one of its own for the time between two files.
    bool Running() const { return passRunning_ || engine_.Busy(); }
    // The periodic pass's interval in milliseconds: trunc(Delay x 1000), 0 (off) for 0 or less.
    int PrintInterval() const;

    static constexpr int kSpyDelayMs = 100;
    // A file that asks to be looked at again sooner than this is not left out of the listings
    // meanwhile (TIdleFiles).
    static constexpr std::chrono::seconds kMinIdle{1};
    // A folder's list that has been served this long is listed again when the folder changed.
    static constexpr std::chrono::milliseconds kLongList{500};
    // Printed spool files wait at most this many for their PDFs to be synced to the disk
    // together before they are deleted. A monitor killed meanwhile prints none of them again: the
    // journal of finished jobs has them, and the next look deletes them.
    static constexpr std::size_t kSyncBatchFiles = 32;
    // The program file name of Jobfeed in the program folder.
    static constexpr const char* kJobfeedName = "jobfeed";

private:
    // Says once which folder of the temporary folder was passed over for one of the user's own.
    void ReportPassedOverFolders();
    void LoadAndApplySettings();
    void ApplySettings();
    void ScanPrintPaths();
    // A print folder as a pass serves it: its files in the order they arrived.
    struct TFolderTurn;
    // The folder's turn: its next file that needs it is served. False when none does now.
    bool ProcessPrintDirectory(TFolderTurn& folder);
    // Lists the folder's files: at its first turn, and again once they are served when it changed
    // since or a file of it asked to be looked at again by now. False when there is none to serve.
    bool ListPrintDirectory(TFolderTurn& folder);
    // Whether the folder is to be listed again before its list is served to the end.
    bool ListAgainNow(const TFolderTurn& folder) const;
    // The file (the one of that inode under the name) waits for a queue that refused it or did not
    // answer, and the queue still waits out its pause.
    bool WaitsForQueue(const std::string& fileName, ino_t inode);
    void ProcessFile(const std::string& fileName, const TPathRec& path);
    bool PrintQueuedFile(const std::string& fileName, const TPathRec& path, const TFileIdentity& checked = {});
    bool PrintExternally(const std::string& fileName, const TPathRec& path);
    // Whether the Jobfeed of a folder that names this printer prints on it, rather than on the
    // main settings' printer.
    bool TakesFolderPrinter(const std::string& printer);
    // A file whose last try failed waits out its pause (true), unless it changed since.
    bool WaitingForRetry(const std::string& fileName);
    // A job on the file failed (it raised, answered "not printed", or its Jobfeed ended and left
    // it): it stays, and is tried again after a pause that grows while the file stays as it is.
    // message ("" when the job said why itself) is reported at the first failure of the file as
    // it is, not at the next ones.
    void RememberFailure(const std::string& fileName, const std::string& message);
    // The journal of finished jobs, opened at first use; null (reported once) when it cannot be.
    TJobJournal* Journal();
    struct TPrinted;
    bool DeletePrintedFile(const TPrinted& file);
    // A printed file could not be deleted (error): it is left alone as it is, and that is said.
    void UndeletableFile(const TPrinted& file, int error);
    // Syncs the PDFs of the files printed so far and then deletes those files.
    void DeletePrintedFiles();
    bool FolderReadable(const std::string& folder);
    // The spool folder, reached through trusted links only and held open; null (reported once)
    // when it cannot be, or when another user's link lies on the way.
    std::shared_ptr<const detail::UniqueFd> OpenSpoolFolder(const std::string& folder);
    // Forgets the Jobfeed processes that have ended; true when the file's one still runs.
    bool JobfeedRunning(const std::string& fileName);
    void ReapJobfeeds();
    void ForgetGoneRetries();

    IMonitorHost& host_;
    IPrintEngine& engine_;
    ISettingsStore& store_;
    ISpoolFileCheck& check_;
    std::string programFolder_;

    TMonitorSettings settings_;
    bool printingEnabled_ = false;
    bool reloadPending_ = false;
    bool loading_ = false;  // the settings are being loaded
    bool rescanRequested_ = false;
    bool quitRequested_ = false;
    bool passRunning_ = false;
    int retryInMs_ = 0;  // the soonest look again that a file not yet ready asked for

    // Spool files printed whose PDFs wait in the batch: each stays claimed until it is deleted.
    // Found: printed before, by a program that ended before it deleted the file.
    struct TPrinted {
        std::string File;
        TFileIdentity Read;
        std::unique_ptr<TSpoolClaim> Claim;
        std::shared_ptr<const detail::UniqueFd> Folder;  // the checked folder it is deleted from
        bool Found = false;
        TJobJournal::TOutput Output = TJobJournal::TOutput::Pending;
        bool Hold = false;        // printed, but kept a while before it is deleted (HoldPrinted)
        int NameCodePage = 0;     // its print folder's: a name that is not UTF-8 is read in it
        std::uint64_t Stamp = 0;  // as the listing found it (TIdleFiles::Stamp), 0 when not known
    };
    // A file printed (or found printed) joins the batch of files to delete.
    void AddPrinted(TPrinted file, const TPathRec& path);
    // A printed file whose writer nobody can see (another user's, there before the folder watch or
    // after it lost sight): kept until it has stayed as it was printed for UnwatchedHold() (at
    // least the unchecked settle time), so that a writer that only paused is caught before its
    // file is gone.
    struct THeld {
        TFileIdentity Read;  // as printed
        // The printed file, held open so that its inode is not given to a new file meanwhile; past
        // kMaxHeldOpen held files none (whoever may write a print folder could make thousands
        // held): a new file that got its inode then differs in size or time of last write, and is
        // kept as one that changed.
        std::shared_ptr<const detail::UniqueFd> File;
        std::chrono::steady_clock::time_point Since;
        bool Reported = false;  // it changed after printing, and that was said
        int NameCodePage = 0;
    };
    enum class THoldVerdict { None, Waiting, Release, Grown };
    void HoldPrinted(const std::string& fileName, const TFileIdentity& read, int nameCodePage);
    THoldVerdict HoldOf(const std::string& fileName);
    void ForgetGoneHolds();
    // Every held file is forgotten through these, so that heldOpen_ stays true.
    void ForgetHeld(std::map<std::string, THeld>::iterator held);
    void ForgetHeld(const std::string& fileName);
    // Asks for a pass in ms milliseconds at the latest.
    void LookAgainIn(int ms);
    // The file being served needs no look again before `until`, unless it changes meanwhile.
    void LeaveAlone(std::chrono::steady_clock::time_point until = TIdleFiles::kUntilChanged);
    TSyncBatch syncBatch_;
    std::vector<TPrinted> printed_;
    static constexpr std::size_t kMaxHeldOpen = 64;
    // Held files without a descriptor that a pass looks at to forget those gone, in turn.
    static constexpr std::size_t kGoneHoldLooks = 256;
    std::map<std::string, THeld> held_;
    std::string heldTurn_;      // where the next pass goes on looking for held files gone
    std::size_t heldOpen_ = 0;  // the held files with a descriptor (THeld::File)

    // Spool files whose job a queue refused or did not answer: each waits for its queue as a whole,
    // not file by file, and costs a pass nothing (not even a look at the file) while the queue
    // waits out its pause.
    struct TWaiting {
        std::string Queue;
        ino_t Inode = 0;       // the file as it failed: another file under the name is a new job
        timespec Arrived{};    // its place in the order of its folder
        unsigned Listing = 0;  // the listing of its folder that last found it
    };
    std::map<std::string, TWaiting> waiting_;
    unsigned listings_ = 0;
    // The print folders (by their index in the settings) changed since a pass listed them.
    std::vector<bool> changedFolders_;
    // Each spool folder's files that need no look until they change (by its "KTISKU/" path).
    std::map<std::string, TIdleFiles> idleFiles_;
    // The file a pass serves: its folder's idle files, and how the listing found it.
    struct TServedFile {
        TIdleFiles* Idle = nullptr;
        ino_t Inode = 0;
        std::uint64_t Stamp = 0;
    };
    TServedFile served_;
    // The soonest look again that the file being served asked for.
    std::optional<int> fileLookAgainMs_;

    std::map<std::string, pid_t> jobfeeds_;  // spool file -> the Jobfeed printing it
    // Spool files whose job failed, or that a Jobfeed ended on without printing them.
    TRetryPauses retries_;
    std::string claimRoom_;                                // where this pass keeps its claims
    bool claimFailureReported_ = false;                    // no claim could be made, and that was said
    std::shared_ptr<const detail::UniqueFd> spoolFolder_;  // the folder the pass is in, checked
    std::unique_ptr<TJobJournal> journal_;
    bool journalReported_ = false;
    std::set<std::pair<dev_t, ino_t>> undeletable_;  // printed files of the user's whose deletion failed, reported
    // The print folders and owners whose printed files could not be deleted, reported.
    std::set<std::pair<std::string, uid_t>> undeletableOwners_;
    std::set<std::string> reportedFolders_;  // folders whose failure is in the error list
    bool jobfeedMissingReported_ = false;
};

}  // namespace sg
