#pragma once

#include "base/SpoolgateError.h"
#include "base/files/TFileIdentity.h"

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace sg {

// The per-user record of spool files whose job has finished but which may not yet be deleted, so
// that a program killed between the two never prints a file twice: the monitor and Jobfeed add a
// file's identity as soon as its output is complete (the PDF renamed into place, the CUPS job
// accepted), and drop it once the file is deleted or no longer the file that was printed. A file
// found in the journal is deleted, not printed again.
//
// It also holds the printer jobs of each file as they go: a job just before the scheduler makes it,
// with its number once made, and again once it has its document, so that a program killed in
// between asks the scheduler what became of it, and a file printed again (after a kill or a
// failure) does not send again the jobs (copies) the scheduler already took.
//
// One file, "finished-jobs", beside the claims in the per-user runtime folder, that every program
// appends to (one write a record, under a shared lock, no sync: a killed process loses nothing the
// kernel has). Each record lies in a frame with its checksum: one torn by a write that failed
// half-way (a full disk) is passed over, and the records after it count. It holds the id of the boot that wrote it: after a power loss, records whose PDFs
// may not have reached the disk are void and their files printed again rather than lost. It is
// rewritten without the dropped and stale records (under the exclusive lock, into a new file
// renamed into place) whenever it has grown past kCompactBytes, or past twice what the last
// rewrite left (which its header holds), so that many live records are not rewritten at every
// record added.
class TJobJournal {
public:
    // Whether the output of a finished job is known to be on the disk already.
    enum class TOutput {
        Pending,  // still to be synced (a PDF in the monitor's batch)
        Durable,  // synced as it was stored, or handed to CUPS
    };

    // Where a printer job of the file stands.
    enum class TJobState {
        Creating,   // about to be made: the scheduler may hold it, empty, under a number not known
        Created,    // the scheduler made it; whether it got its document, only the scheduler knows
        Accepted,   // it has its document: it prints
        Withdrawn,  // cancelled, or found empty and cancelled: to be sent again
    };

    // One printer job of the file: the ordinal-th job its printing sends (copies and changes of
    // printer or page set-up each make one), so that printing it again sends only what is
    // missing.
    struct TPrinterJob {
        int Ordinal = 0;
        int Id = 0;
        TJobState State = TJobState::Created;
        std::string Scheduler;
        std::string Queue;
        std::string Title;
        std::string Uuid;  // the job's mark ("job-uuid"), by which it is found before its number is known
    };

    struct TEntry {
        std::string File;
        TFileIdentity Read;
        // The file's job has finished (Naming tells whether in full); false for a record of its
        // printer jobs only.
        bool Done = false;
        TOutput Output = TOutput::Pending;
        // Noted just before its PDF took its name, not yet after: finished only when the file
        // under OutputFile is still the one that was about to be named.
        bool Naming = false;
        std::string OutputFile;
        TFileIdentity OutputIdentity;
        std::map<int, TPrinterJob> Jobs;  // by ordinal
    };

    // Opens, or creates, the journal in folder ("" the per-user runtime folder). Raises IoError
    // when neither works.
    explicit TJobJournal(const std::string& folder = {});
    ~TJobJournal();
    TJobJournal(const TJobJournal&) = delete;
    TJobJournal& operator=(const TJobJournal&) = delete;

    // The job of the spool file read as `read` has finished. False when the record could not be
    // written (the file may then be printed again after a kill, never lost).
    bool Finished(const std::string& file, const TFileIdentity& read, TOutput output);
    // The job of the spool file is about to name its output `output` (whose identity is given):
    // a kill between that and Finished leaves a record that OutputInPlace can judge.
    bool Naming(const std::string& file, const TFileIdentity& read, const std::string& output,
                const TFileIdentity& outputIdentity);
    // Where a printer job of the file stands now; a later record of the same ordinal replaces it.
    bool PrinterJob(const std::string& file, const TFileIdentity& read, const TPrinterJob& job);
    // Whether the job of the entry finished: recorded so, or its output stands under its name.
    static bool JobFinished(const TEntry& entry);
    // The files are deleted, or no longer what was printed: their records go.
    bool Drop(const std::vector<TFileIdentity>& files);
    // The files' jobs did not finish after all and they are printed again: only the records of
    // the printer jobs they sent stay, so that those are not sent twice.
    bool Reopen(const std::vector<TFileIdentity>& files);

    // The record of a file with this identity, as the journal reads now (what other programs
    // appended meanwhile included); none when its job has not finished.
    std::optional<TEntry> Find(const TFileIdentity& identity);
    // Every record, as the journal reads now.
    std::vector<TEntry> Entries();

    // Why the last record that could not be written (a write above answered false) was not, for
    // the print it was for, which stops there: without its record a kill could print it twice.
    IoError NotWritten() const;

    // Rewrites the journal with only the records whose file is still the file that was printed.
    void Compact();

    // Makes the output of finished jobs durable whose records say Pending (another process's
    // batch, cut short): the whole file system cache is written, once.
    static void SyncPendingOutput();

    static constexpr const char* kFileName = "finished-jobs";
    static constexpr off_t kCompactBytes = 64 * 1024;

private:
    using TKey = std::tuple<dev_t, ino_t, off_t, time_t, long>;
    static TKey KeyOf(const TFileIdentity& identity);

    void Open();
    void CompactLocked();
    void Refresh();
    bool StillNamed() const;
    bool Append(const std::string& bytes);
    void Parse(const std::string& bytes);
    void ParseRecord(std::string_view record);

    std::string name_;
    std::string folder_;
    int fd_ = -1;
    off_t parsed_ = 0;  // how far the records are read
    int writeError_ = 0;
    off_t compactAt_ = kCompactBytes;  // the size past which an append rewrites the journal
    std::map<TKey, TEntry> entries_;
};

}  // namespace sg
