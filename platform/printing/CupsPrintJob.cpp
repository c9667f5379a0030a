#include "platform/printing/CupsPrintJob.h"

#include "base/text/Ansi.h"
#include "platform/printing/CupsWaiting.h"
#include "platform/printing/PrinterError.h"
#include "platform/printing/TCupsLibrary.h"

#include <cstddef>
#include <utility>

namespace sg::cups {
namespace {

// The engine writes in small blocks; each call of the printer layer costs a thread of its own, so
// the bytes go to the scheduler in blocks of this size.
constexpr std::size_t kSendBytes = 64 * 1024;

struct OptionList {
    int count = 0;
    cups_option_t* options = nullptr;

    ~OptionList() { Cups().cupsFreeOptions(count, options); }
};

constexpr const char* kNotTaken = "Tiskárna [%s] nepřijala tiskovou úlohu";

}  // namespace

// Made through TCupsPrinterSystem::StartJob, which runs it where the printer layer's calls run.
CupsPrintJob::CupsPrintJob(const std::string& queue, const TJobTicket& ticket) : line_(std::make_shared<TLine>()) {
    line_->Queue = queue;
    line_->Title = ticket.title;
    line_->Format = ticket.format;
    line_->Http = Connect(queue);
    OptionList list;
    for (const auto& option : ticket.options) {
        list.count = Cups().cupsAddOption(option.name.c_str(), option.value.c_str(), list.count, &list.options);
    }
    line_->Id = Cups().cupsCreateJob(line_->Http.get(), queue.c_str(), ticket.title.c_str(), list.count, list.options);
    if (line_->Id == 0) Fail(kNotTaken, queue);
}

void CupsPrintJob::TLine::StartDocument() {
    // The document starts with its first bytes: until then the job exists without one, and a
    // program that ends meanwhile leaves it waiting empty, which is what it can be asked for.
    if (Started) return;
    Started = true;
    if (Cups().cupsStartDocument(Http.get(), Queue.c_str(), Id, Title.c_str(), Format.c_str(), 1) !=
        HTTP_STATUS_CONTINUE) {
        Withdraw(kNotTaken);
    }
}

void CupsPrintJob::TLine::Send(const std::string& data) {
    StartDocument();
    if (data.empty()) return;
    if (Cups().cupsWriteRequestData(Http.get(), data.data(), data.size()) != HTTP_STATUS_CONTINUE) {
        Withdraw("Tiskárna [%s] nepřijala všechna data tiskové úlohy");
    }
}

void CupsPrintJob::TLine::Withdraw(const char* message) {
    try {
        Fail(message, Queue);
    } catch (...) {
        Cancel();
        throw;
    }
}

bool CupsPrintJob::TLine::Cancel() {
    // The job's own connection may be in the middle of a document: drop it and ask on a new one.
    Http.reset();
    Connection http = Connect(Queue);
    if (Succeeded(Cups().cupsCancelJob2(http.get(), Queue.c_str(), Id, 0)) && !WaitGivenUp()) Cancelled = true;
    return Cancelled;
}

CupsPrintJob::~CupsPrintJob() {
    if (state_ == State::Sending) Cancel();
}

void CupsPrintJob::Write(std::string_view data) {
    if (state_ != State::Sending) {
        throw PrinterError(Utf8ToAnsi("Tisková úloha už nepřijímá data"), Utf8ToAnsi(line_->Queue));
    }
    held_ += data;
    if (held_.size() >= kSendBytes) SendHeld();
}

void CupsPrintJob::SendHeld() {
    std::string data = std::move(held_);
    held_.clear();
    try {
        RunCupsCall({.Failure = "Tiskárna [%s] nepřijala všechna data tiskové úlohy", .Queue = line_->Queue},
                    [line = line_, data = std::move(data)] { line->Send(data); });
    } catch (...) {
        // Withdrawn by the call, or left to it: the job takes nothing more.
        state_ = State::Withdrawn;
        throw;
    }
}

void CupsPrintJob::Finish() {
    if (state_ != State::Sending) {
        throw PrinterError(Utf8ToAnsi("Tisková úloha už nepřijímá data"), Utf8ToAnsi(line_->Queue));
    }
    std::string data = std::move(held_);
    held_.clear();
    try {
        RunCupsCall(
            {.Failure = "Tiskárna [%s] nedokončila tiskovou úlohu", .Queue = line_->Queue},
            [line = line_, data = std::move(data)] {
                line->Send(data);
                // The library answers its thread's last status even when the answer never
                // came: only an answer counts.
                if (!Succeeded(Cups().cupsFinishDocument(line->Http.get(), line->Queue.c_str())) || WaitGivenUp()) {
                    line->Withdraw("Tiskárna [%s] nedokončila tiskovou úlohu");
                }
                line->Http.reset();
            });
    } catch (...) {
        state_ = State::Withdrawn;
        throw;
    }
    state_ = State::Finished;
}

bool CupsPrintJob::Cancel() noexcept {
    // A job that withdrew itself (a failed call) answers how that went.
    if (state_ == State::Withdrawn) return line_->Cancelled;
    state_ = State::Withdrawn;
    held_.clear();  // never sent
    try {
        RunCupsCall({.Failure = "Nelze zrušit tiskovou úlohu na tiskárně [%s]", .Queue = line_->Queue},
                    [line = line_] { line->Cancel(); });
    } catch (...) {
        // The scheduler is gone or silent: whether the job prints, only it knows.
    }
    return line_->Cancelled;
}

}  // namespace sg::cups
