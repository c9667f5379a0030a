/*
 * Runs one raw print job: Open finds the named queue and starts a raw job, Write hands blocks to
 * it, Close finishes it and Abort cancels it. Each catches SpoolgateError into error_, and
 * releasing job_ is what ends the open state.
 */
#include "platform/printing/TRawPrint.h"

#include "base/SpoolgateError.h"
#include "base/text/Ansi.h"
#include "platform/printing/PrinterError.h"
#include "platform/printing/PrinterNames.h"

#include <exception>

namespace sg {
namespace {

constexpr std::string_view kDefaultDocName = "Spoolgate";

}  // namespace

TRawPrint::TRawPrint(IPrinterSystem& system)
    : system_(system), docName_(kDefaultDocName), uncaught_(std::uncaught_exceptions()) {}

TRawPrint::~TRawPrint() {
    if (!IsOpen()) return;
    if (std::uncaught_exceptions() > uncaught_) {
        Abort();
    } else {
        Close();
    }
}

bool TRawPrint::Open(std::string_view printerName) {
    if (IsOpen()) {
        error_ = Utf8ToAnsi("Tisková úloha je už otevřená");
        return false;
    }
    // An empty name reuses the printer of an earlier call; a given one replaces it.
    if (!printerName.empty()) printerName_ = printerName;
    if (printerName_.empty()) {
        error_ = Utf8ToAnsi("Není zadána tiskárna");
        return false;
    }
    if (docName_.empty()) docName_ = kDefaultDocName;
    try {
        const std::vector<TPrinterQueue> queues = system_.Queues();
        const int index = FindPrinterQueue(queues, printerName_);
        if (index < 0) {
            error_ = PrinterNotInstalled(printerName_).what();
            return false;
        }
        TJobTicket ticket;
        ticket.title = AnsiToUtf8(docName_);
        ticket.format = kRawDocument;
        job_ = system_.StartJob(queues[static_cast<size_t>(index)].name, ticket);
    } catch (const SpoolgateError& e) {
        error_ = e.what();
        return false;
    }
    // Reached only once the job has started: the counters and the failure mark start afresh, and
    // the error is cleared.
    jobId_ = job_->Id();
    failed_ = false;
    bytesWritten_ = 0;
    error_.clear();
    return true;
}

bool TRawPrint::Write(std::string_view bytes) {
    if (!IsOpen()) {
        error_ = Utf8ToAnsi("Tisková úloha není otevřená");
        return false;
    }
    if (failed_) return false;  // the job is withdrawn; error_ says why
    try {
        job_->Write(bytes);
    } catch (const SpoolgateError& e) {
        error_ = e.what();
        failed_ = true;
        // Withdrawn at once, so nothing of a partial document prints; the object stays open until
        // Close or Abort.
        job_->Cancel();
        return false;
    }
    bytesWritten_ += bytes.size();
    return true;
}

bool TRawPrint::Close() {
    if (!IsOpen()) return false;
    // Taken out first, so the object is closed whatever follows; a job that failed in Write was
    // cancelled already and answers false here.
    std::unique_ptr<IPrintJob> job = std::move(job_);
    if (failed_) return false;
    try {
        job->Finish();
    } catch (const SpoolgateError& e) {
        error_ = e.what();
        return false;
    }
    return true;
}

void TRawPrint::Abort() {
    if (!IsOpen()) return;
    job_->Cancel();
    job_.reset();
}

}  // namespace sg
