#pragma once

#include "base/files/TFileIdentity.h"
#include "settings/TPathRec.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace sg {

class TSyncBatch;

// The settings a test print changes for its one job and puts back afterwards.
struct TTestPrintSettings {
    bool IniFontByDoc = false;
    bool PDFAutoSave = false;
    // The character sets of the five pitch fonts, 10 characters an inch first.
    std::vector<int> FontCharsets;
};

// What the monitor needs of the print engine: one job for one spool file, and the two flags that
// keep passes from overlapping and let a quit interrupt a job.
class IPrintEngine {
public:
    virtual ~IPrintEngine() = default;

    // Prints the spool file (a file-system name) with the folder's settings: every copy, and the
    // PDF made again when a dialog asks for it. checked is the file the monitor checked (empty for
    // a file of its own, such as a test print): when the name leads to another file by the time
    // the engine opens it, nothing is printed. True only when the output is complete (an empty
    // file counts as printed); false leaves the file for the next pass. The engine reports its
    // own failures; an exception is a failure it could not handle.
    virtual bool PrintFile(const std::string& fileName, const TPathRec& path, const TFileIdentity& checked) = 0;

    // A pass or a job is running.
    virtual bool Busy() const = 0;
    virtual void SetBusy(bool busy) = 0;
    // The running job stops at its next line.
    virtual void SetCancelled(bool cancelled) = 0;

    virtual TTestPrintSettings TestPrintSettings() const = 0;
    virtual void SetTestPrintSettings(const TTestPrintSettings& settings) = 0;
    // Where the jobs leave the PDFs they store, to be synced to the disk together (see
    // TSyncBatch); null: each is synced as it is stored. An engine without PDFs ignores it.
    virtual void SetSyncBatch(TSyncBatch* batch) { (void)batch; }

    // The print queue ("" the scheduler itself) that refused the job of the last PrintFile or did
    // not answer it; nothing when that job did not fail so. Such a queue is one fault, whatever
    // waits for it: it is asked again after its pause (QueueWaitLeft), and until then a job for it
    // fails at once.
    virtual std::optional<std::string> FailingQueue() const { return std::nullopt; }
    // How long the queue still waits out its pause; nothing when it may be asked now.
    virtual std::optional<std::chrono::milliseconds> QueueWaitLeft(const std::string& queue) const {
        (void)queue;
        return std::nullopt;
    }
    // Every queue is asked again at the next job (new settings, a test print).
    virtual void ForgetQueueFaults() {}
    // Whether the job of the last PrintFile failed on a call to the scheduler that goes on by itself
    // (it did not answer within the program's patience): the job said nothing of it.
    virtual bool SchedulerAwaited() const { return false; }
};

}  // namespace sg
