#pragma once

#include "base/files/TFileIdentity.h"
#include "platform/printing/IPrinterSystem.h"
#include "platform/spool/TJobJournal.h"

#include <memory>
#include <string>

namespace sg {

// The printer system of a program that prints spool files: every job sent for a spool file is
// noted in the per-user journal (TJobJournal) just before the scheduler makes it, again with its
// number once it has, and again once it has its document. Printing the same file again (after a
// failure, or after a program was killed in the middle) sends only the jobs that did not reach the
// scheduler: copies already taken are not printed twice, and a job the journal left open is asked
// after (its document arrived: it counts; it waits empty: it is cancelled and sent again, once the
// scheduler confirmed the cancel). Each job is made with a mark of its own ("job-uuid"), noted
// before it is made, by which a job whose number never arrived is found: never by its title,
// which another program of the user may be printing under at the same time.
//
// The jobs of a file are told apart by their order: the first job its printing sends, the second,
// and so on (one a copy, and one more each time the data changes printer or page set-up), which
// the same file with the same settings repeats. Outside a TFileScope, jobs go through unnoted.
class TJournaledPrinterSystem final : public IPrinterSystem {
public:
    // folder: where the journal lives ("" the per-user runtime folder). Both must outlive this.
    explicit TJournaledPrinterSystem(IPrinterSystem& printers, std::string folder = {});
    ~TJournaledPrinterSystem() override;

    // The jobs sent while a scope lives belong to the spool file, as it was read.
    class TFileScope {
    public:
        // A null system makes a scope that does nothing.
        TFileScope(TJournaledPrinterSystem* system, const std::string& file, const TFileIdentity& read);
        ~TFileScope();
        TFileScope(const TFileScope&) = delete;
        TFileScope& operator=(const TFileScope&) = delete;

    private:
        TJournaledPrinterSystem* system_;
    };

    // At a program's start: the jobs left open for spool files that are gone, or changed, since
    // (which no print will meet again) are asked after, and those still waiting empty for their
    // document are cancelled, not left held in the queue. Files that a running program prints are
    // left to it. A scheduler that cannot be asked is left alone.
    void SettleLeftJobs();

    std::vector<TPrinterQueue> Queues() override { return printers_.Queues(); }
    std::string DefaultQueue() override { return printers_.DefaultQueue(); }
    TQueueAttributes Attributes(const std::string& queue) override { return printers_.Attributes(queue); }
    std::unique_ptr<IPrintJob> StartJob(const std::string& queue, const TJobTicket& ticket) override;
    std::string Scheduler() override { return printers_.Scheduler(); }
    TJobFate AskJob(const std::string& scheduler, const std::string& queue, int id, const std::string& title) override {
        return printers_.AskJob(scheduler, queue, id, title);
    }
    bool CancelJob(const std::string& scheduler, const std::string& queue, int id) noexcept override {
        return printers_.CancelJob(scheduler, queue, id);
    }
    int FindJob(const std::string& scheduler, const std::string& queue, const std::string& uuid) override {
        return printers_.FindJob(scheduler, queue, uuid);
    }

private:
    TJobJournal* Journal();
    // Whether the job of the file (of that name and identity) already reached the scheduler (asked
    // after when the journal does not know): then it is not sent again.
    bool AlreadySent(TJobJournal& journal, const std::string& file, const TFileIdentity& read,
                     TJobJournal::TPrinterJob& job);

    IPrinterSystem& printers_;
    std::string folder_;
    std::unique_ptr<TJobJournal> journal_;
    bool journalFailed_ = false;
    // The spool file whose jobs are being sent.
    bool inFile_ = false;
    std::string file_;
    TFileIdentity read_;
    int ordinal_ = 0;
};

}  // namespace sg
