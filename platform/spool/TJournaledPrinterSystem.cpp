#include "platform/spool/TJournaledPrinterSystem.h"

#include "base/Format.h"
#include "base/SpoolgateError.h"
#include "base/text/Ansi.h"
#include "platform/printing/PrinterError.h"
#include "platform/spool/PausePoints.h"
#include "platform/spool/TSpoolClaim.h"

#include <utility>
#include <vector>

namespace sg {
namespace {

using TJobState = TJobJournal::TJobState;

// A job of the file that the scheduler no longer knows: whether it printed nobody can tell, so
// the file is neither sent again nor counted printed.
class TUnknownJobError final : public PrinterError {
public:
    explicit TUnknownJobError(const TJobJournal::TPrinterJob& job)
        : PrinterError(Format(Utf8ToAnsi("Nelze zjistit, zda se tisková úloha %d na tiskárně [%s] vytiskla: plánovač "
                                         "tisku ji již nezná. Tiskový soubor se proto znovu netiskne a zůstává v "
                                         "tiskovém adresáři; má-li se vytisknout, uložte jej znovu, jinak jej smažte.")
                                  .c_str(),
                              job.Id, Utf8ToAnsi(job.Queue).c_str()),
                       Utf8ToAnsi(job.Queue)) {}
};

// A job the scheduler took before: its document goes nowhere.
class TSentJob final : public IPrintJob {
public:
    explicit TSentJob(int id) : id_(id) {}
    int Id() const override { return id_; }
    void Write(std::string_view) override {}
    void Finish() override {}
    bool Cancel() noexcept override { return false; }  // it counts: nothing of it is withdrawn

private:
    int id_;
};

// A job being sent, whose journal record follows it.
class TJournaledJob final : public IPrintJob {
public:
    TJournaledJob(std::unique_ptr<IPrintJob> job, TJobJournal& journal, std::string file, const TFileIdentity& read,
                  TJobJournal::TPrinterJob record)
        : job_(std::move(job)), journal_(journal), file_(std::move(file)), read_(read), record_(std::move(record)) {}
    ~TJournaledJob() override {
        if (record_.State == TJobState::Created) Cancel();
    }

    int Id() const override { return job_->Id(); }
    // A job that failed withdrew itself: noted so only when the scheduler confirmed it, for a
    // document it may have taken all of prints all the same; otherwise it is asked after later.
    void Write(std::string_view data) override {
        try {
            job_->Write(data);
        } catch (...) {
            Cancel();
            throw;
        }
    }
    void Finish() override {
        try {
            job_->Finish();
        } catch (...) {
            Cancel();
            throw;
        }
        PauseAt("document-sent");
        Note(TJobState::Accepted);
    }
    bool Cancel() noexcept override {
        const bool withdrawn = job_->Cancel();
        if (withdrawn) Note(TJobState::Withdrawn);
        return withdrawn;
    }

private:
    void Note(TJobState state) noexcept {
        if (record_.State == state) return;
        record_.State = state;
        try {
            journal_.PrinterJob(file_, read_, record_);
        } catch (...) {
            // Not noted: after a kill the scheduler is asked after the job.
        }
    }

    std::unique_ptr<IPrintJob> job_;
    TJobJournal& journal_;
    std::string file_;
    TFileIdentity read_;
    TJobJournal::TPrinterJob record_;
};

}  // namespace

TJournaledPrinterSystem::TJournaledPrinterSystem(IPrinterSystem& printers, std::string folder)
    : printers_(printers), folder_(std::move(folder)) {}

TJournaledPrinterSystem::~TJournaledPrinterSystem() = default;

TJournaledPrinterSystem::TFileScope::TFileScope(TJournaledPrinterSystem* system, const std::string& file,
                                                const TFileIdentity& read)
    : system_(system) {
    if (system_ == nullptr) return;
    system_->inFile_ = !read.Empty();
    system_->file_ = file;
    system_->read_ = read;
    system_->ordinal_ = 0;
}

TJournaledPrinterSystem::TFileScope::~TFileScope() {
    if (system_ != nullptr) system_->inFile_ = false;
}

TJobJournal* TJournaledPrinterSystem::Journal() {
    if (!journal_ && !journalFailed_) {
        try {
            journal_ = std::make_unique<TJobJournal>(folder_);
        } catch (const SpoolgateError&) {
            // Without the journal jobs still print; a kill in the middle may print one twice.
            journalFailed_ = true;
        }
    }
    return journal_.get();
}

void TJournaledPrinterSystem::SettleLeftJobs() {
    TJobJournal* journal = Journal();
    if (journal == nullptr) return;
    std::vector<TJobJournal::TEntry> entries;
    try {
        entries = journal->Entries();
    } catch (const SpoolgateError&) {
        return;  // the journal cannot be read now: settled at the next start
    }
    for (const TJobJournal::TEntry& entry : entries) {
        if (TFileIdentity::Of(entry.File) == entry.Read) continue;  // met when it is printed
        if (TSpoolClaim::Held(entry.Read.Device, entry.Read.Inode, folder_)) continue;
        for (auto [ordinal, job] : entry.Jobs) {
            try {
                try {
                    AlreadySent(*journal, entry.File, entry.Read, job);
                } catch (const TUnknownJobError&) {
                    // Its file is gone: nothing waits for the answer nobody has, and nothing of it
                    // is sent again. Settled, its record goes at the next rewrite.
                    job.State = TJobState::Withdrawn;
                    journal->PrinterJob(entry.File, entry.Read, job);
                }
            } catch (const SpoolgateError&) {
                // The scheduler cannot be asked now, or the journal not written: what it holds
                // stays as it is, asked again at the next start. The other jobs are settled still.
            }
        }
    }
}

bool TJournaledPrinterSystem::AlreadySent(TJobJournal& journal, const std::string& file, const TFileIdentity& read,
                                          TJobJournal::TPrinterJob& job) {
    switch (job.State) {
    case TJobState::Accepted:
        return true;
    case TJobState::Withdrawn:
        return false;
    case TJobState::Creating: {
        // Ended before it learnt the job's number: the scheduler tells the number of the job made
        // with the job's mark, never another job of the same title (another program of the user
        // may be sending one), and that job is asked after as one whose number was noted. Not
        // there (never made, or ended): nothing waits, and the job is sent again. A scheduler
        // that cannot be asked stops the file here, to be tried again later.
        const int id =
            job.Scheduler.empty() || job.Uuid.empty() ? 0 : printers_.FindJob(job.Scheduler, job.Queue, job.Uuid);
        job.Id = id;
        job.State = id == 0 ? TJobState::Withdrawn : TJobState::Created;
        journal.PrinterJob(file, read, job);
        if (id == 0) return false;
        break;
    }
    case TJobState::Created:
        break;
    }
    // The program that sent it ended before it knew: the scheduler knows. A scheduler that cannot
    // be asked stops the file here (a PrinterError), to be tried again later.
    const TJobFate fate =
        job.Scheduler.empty() ? TJobFate::Ended : printers_.AskJob(job.Scheduler, job.Queue, job.Id, job.Title);
    // Gone from the scheduler's history: printed or not, nobody knows. The record stays as it is
    // and the file stays unprinted, said once for it (and asked again at each try).
    if (fate == TJobFate::Unknown) throw TUnknownJobError(job);
    // Waiting empty: sent again once the scheduler confirmed it withdrawn, else asked again later.
    if (fate == TJobFate::Empty && !printers_.CancelJob(job.Scheduler, job.Queue, job.Id)) {
        throw PrinterError(Format(Utf8ToAnsi("Tiskovou úlohu %d na tiskárně [%s] nelze zrušit").c_str(), job.Id,
                                  Utf8ToAnsi(job.Queue)),
                           Utf8ToAnsi(job.Queue));
    }
    job.State = fate == TJobFate::Received ? TJobState::Accepted : TJobState::Withdrawn;
    journal.PrinterJob(file, read, job);
    return job.State == TJobState::Accepted;
}

std::unique_ptr<IPrintJob> TJournaledPrinterSystem::StartJob(const std::string& queue, const TJobTicket& ticket) {
    TJobJournal* journal = inFile_ ? Journal() : nullptr;
    if (journal == nullptr) return printers_.StartJob(queue, ticket);
    const int ordinal = ++ordinal_;
    if (const std::optional<TJobJournal::TEntry> entry = journal->Find(read_)) {
        const auto known = entry->Jobs.find(ordinal);
        if (known != entry->Jobs.end()) {
            TJobJournal::TPrinterJob job = known->second;
            if (AlreadySent(*journal, file_, read_, job)) return std::make_unique<TSentJob>(job.Id);
        }
    }
    TJobJournal::TPrinterJob record;
    record.Ordinal = ordinal;
    record.State = TJobState::Creating;
    record.Scheduler = printers_.Scheduler();
    record.Queue = queue;
    record.Title = ticket.title;
    // The mark by which the job is found should its number never arrive.
    TJobTicket marked = ticket;
    if (!record.Scheduler.empty()) {
        record.Uuid = NewJobUuid();
        marked.options.push_back({"job-uuid", record.Uuid});
    }
    if (!journal->PrinterJob(file_, read_, record)) throw journal->NotWritten();
    std::unique_ptr<IPrintJob> job;
    try {
        job = printers_.StartJob(queue, marked);
    } catch (const PrinterError& error) {
        // Refused: nothing to ask after. Not answered: the scheduler may have made the job all the
        // same, and the record stays as it is, so that the next try (or the next start) finds it by
        // its mark and cancels it, should it wait empty, once the scheduler answers.
        if (!error.Unanswered()) {
            record.State = TJobState::Withdrawn;
            journal->PrinterJob(file_, read_, record);
        }
        throw;
    }
    record.Id = job->Id();
    record.State = TJobState::Created;
    if (!journal->PrinterJob(file_, read_, record)) {
        // Its number unknown to a later try, the job goes back; if the cancel does not arrive, the
        // record of its making has the next try look for it.
        job->Cancel();
        throw journal->NotWritten();
    }
    PauseAt("job-created");
    return std::make_unique<TJournaledJob>(std::move(job), *journal, file_, read_, std::move(record));
}

}  // namespace sg
