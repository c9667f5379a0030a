#include "platform/printing/CupsPrintJob.h"

#include "base/text/Ansi.h"
#include "platform/printing/CupsWaiting.h"
#include "platform/printing/PrinterError.h"
#include "platform/printing/TCupsLibrary.h"

#include <cstddef>
#include <utility>

namespace sg::cups {
namespace {

// The engine writes in small blocks; each call of the printer layer may cost a thread of its
// own (SetCupsCallRunner), so the bytes go to the scheduler in blocks of this size.
constexpr std::size_t kSendBytes = 64 * 1024;

struct OptionList {
    int count = 0;
    cups_option_t* options = nullptr;

    ~OptionList() { Cups().cupsFreeOptions(count, options); }
};

}  // namespace

// Made through TCupsPrinterSystem::StartJob, which runs it where the printer layer's calls run.
CupsPrintJob::CupsPrintJob(const std::string& queue, const TJobTicket& ticket)
    : queue_(queue), title_(ticket.title), format_(ticket.format), http_(Connect(queue)) {
    OptionList list;
    for (const auto& option : ticket.options) {
        list.count = Cups().cupsAddOption(option.name.c_str(), option.value.c_str(), list.count, &list.options);
    }
    id_ = Cups().cupsCreateJob(http_.get(), queue_.c_str(), ticket.title.c_str(), list.count, list.options);
    if (id_ == 0) Fail("Tiskárna [%s] nepřijala tiskovou úlohu", queue_);
}

void CupsPrintJob::StartDocument() {
    // The document starts with its first bytes: until then the job exists without one, and a
    // program that ends meanwhile leaves it waiting empty, which is what it can be asked for.
    if (started_) return;
    started_ = true;
    if (Cups().cupsStartDocument(http_.get(), queue_.c_str(), id_, title_.c_str(), format_.c_str(), 1) !=
        HTTP_STATUS_CONTINUE) {
        Withdraw("Tiskárna [%s] nepřijala tiskovou úlohu");
    }
}

CupsPrintJob::~CupsPrintJob() {
    if (state_ == State::Sending) Cancel();
}

void CupsPrintJob::Withdraw(const char* message) {
    try {
        Fail(message, queue_);
    } catch (...) {
        Cancel();
        throw;
    }
}

void CupsPrintJob::Write(std::string_view data) {
    if (state_ != State::Sending) {
        throw PrinterError(Utf8ToAnsi("Tisková úloha už nepřijímá data"), Utf8ToAnsi(queue_));
    }
    held_ += data;
    if (held_.size() >= kSendBytes) RunCupsCall([this] { SendHeld(); });
}

// Within a call of the layer. The held bytes go once: taken or not, they are no longer held (a
// failure withdraws the job); a call that never ran leaves them held.
void CupsPrintJob::SendHeld() {
    StartDocument();
    if (held_.empty()) return;
    const std::string data = std::move(held_);
    held_.clear();
    if (Cups().cupsWriteRequestData(http_.get(), data.data(), data.size()) != HTTP_STATUS_CONTINUE) {
        Withdraw("Tiskárna [%s] nepřijala všechna data tiskové úlohy");
    }
}

void CupsPrintJob::Finish() {
    if (state_ != State::Sending) {
        throw PrinterError(Utf8ToAnsi("Tisková úloha už nepřijímá data"), Utf8ToAnsi(queue_));
    }
    RunCupsCall([&] {
        SendHeld();
        if (!Succeeded(Cups().cupsFinishDocument(http_.get(), queue_.c_str()))) {
            Withdraw("Tiskárna [%s] nedokončila tiskovou úlohu");
        }
    });
    state_ = State::Finished;
    http_.reset();
}

bool CupsPrintJob::Cancel() noexcept {
    if (state_ == State::Withdrawn) return cancelled_;
    state_ = State::Withdrawn;
    held_.clear();  // never sent
    try {
        cancelled_ = RunCupsCall([this] {
            // The job's own connection may be in the middle of a document: drop it and ask on a
            // new one.
            http_.reset();
            Connection http = Connect(queue_);
            return Succeeded(Cups().cupsCancelJob2(http.get(), queue_.c_str(), id_, 0));
        });
    } catch (...) {
        // The scheduler is gone or silent: whether the job prints, only it knows.
    }
    return cancelled_;
}

}  // namespace sg::cups
