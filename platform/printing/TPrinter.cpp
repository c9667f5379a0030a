/*
 * Keeps the program's view of the installed printers and of the current one, read lazily from an
 * IPrinterSystem. LoadList fills the queue list, the Windows-1250 names and the default queue name
 * together. The current index selects a queue, or the default one when it is kDefaultPrinter. The
 * capabilities and device mode are cached for the current printer and dropped when the printer
 * changes or the list is refreshed. The print methods build a ticket from the device mode and pass
 * it, with the queue name, to the system.
 */
#include "platform/printing/TPrinter.h"

#include "base/Format.h"
#include "base/text/Ansi.h"
#include "platform/printing/PrinterError.h"
#include "platform/printing/PrinterNames.h"

namespace sg {

TPrinter::TPrinter(IPrinterSystem& system) : system_(system) {}

void TPrinter::LoadList() {
    // Both questions are asked before any member changes, so a scheduler that throws leaves the
    // old list and default in place.
    std::vector<TPrinterQueue> queues = system_.Queues();
    std::string defaultQueue = system_.DefaultQueue();
    names_.clear();
    // names_ matches queues_ index for index.
    for (const auto& queue : queues) names_.push_back(Utf8ToAnsi(queue.name));
    queues_ = std::move(queues);
    defaultQueue_ = std::move(defaultQueue);
    listLoaded_ = true;
}

const std::vector<std::string>& TPrinter::Printers() {
    if (!listLoaded_) LoadList();
    return names_;
}

const std::vector<TPrinterQueue>& TPrinter::Queues() {
    if (!listLoaded_) LoadList();
    return queues_;
}

void TPrinter::Refresh() {
    std::string current;
    // The current queue is remembered by name, because its index may shift in the new list. A
    // default selection (a negative index) stays the default.
    if (listLoaded_ && index_ >= 0) current = queues_[static_cast<size_t>(index_)].name;
    LoadList();
    index_ = kDefaultPrinter;
    for (size_t i = 0; i < queues_.size(); ++i) {
        if (!current.empty() && queues_[i].name == current) index_ = static_cast<int>(i);
    }
    caps_.reset();
    devMode_.reset();
}

int TPrinter::IndexOf(std::string_view name) { return FindPrinterQueue(Queues(), name); }

int TPrinter::DefaultIndex() {
    const auto& queues = Queues();
    for (size_t i = 0; i < queues.size(); ++i) {
        if (queues[i].name == defaultQueue_) return static_cast<int>(i);
    }
    // Example: when the default queue is not in the list and one queue is installed, the answer is
    // 0. With two queues it is -1.
    return queues.size() == 1 ? 0 : -1;
}

int TPrinter::ResolvedIndex() { return index_ >= 0 ? index_ : DefaultIndex(); }

void TPrinter::SetPrinterIndex(int index) {
    // kDefaultPrinter is accepted. Printers() loads the list before the bound is checked. Setting
    // the same index again keeps the cached capabilities and device mode.
    if (index < kDefaultPrinter || index >= static_cast<int>(Printers().size())) {
        throw PrinterError(Format(Utf8ToAnsi("Tiskárna číslo %d neexistuje").c_str(), index), {});
    }
    if (index != index_) {
        index_ = index;
        caps_.reset();
        devMode_.reset();
    }
}

bool TPrinter::HasPrinter() { return ResolvedIndex() >= 0; }

std::string TPrinter::PrinterName() {
    const int index = ResolvedIndex();
    // A non-negative index_ is set only after the list was loaded, and DefaultIndex loads the list
    // otherwise, so names_ is filled here.
    return index >= 0 ? names_[static_cast<size_t>(index)] : std::string();
}

const TPrinterQueue& TPrinter::CurrentQueue() {
    const int index = ResolvedIndex();
    if (index < 0) {
        throw PrinterError(
            Utf8ToAnsi(queues_.empty() ? "Není nainstalována žádná tiskárna" : "Není nastavena výchozí tiskárna"), {});
    }
    return queues_[static_cast<size_t>(index)];
}

const TPrinterCapabilities& TPrinter::Capabilities() {
    // Read once for the current printer. This throws through CurrentQueue when there is no
    // printer, or through the system when the scheduler cannot answer.
    if (!caps_) caps_ = DescribeQueue(system_.Attributes(CurrentQueue().name));
    return *caps_;
}

TDevMode* TPrinter::DevModeHandle() {
    if (!devMode_) {
        try {
            // A SpoolgateError becomes nullptr plus lastError_, for callers that check results
            // instead of catching. Other exceptions pass through.
            devMode_ = Capabilities().defaults;
        } catch (const SpoolgateError& e) {
            lastError_ = e.what();
            return nullptr;
        }
    }
    return &*devMode_;
}

bool TPrinter::ResetDevMode() {
    caps_.reset();
    devMode_.reset();
    return DevModeHandle() != nullptr;
}

TPageGeometry TPrinter::Page() {
    const TDevMode* devMode = DevModeHandle();
    // lastError_ holds the message that DevModeHandle saved when it failed.
    if (devMode == nullptr) throw PrinterError(lastError_, PrinterName());
    return PageGeometryOf(*devMode, Capabilities());
}

std::vector<TJobOption> TPrinter::JobOptions() {
    const TDevMode* devMode = DevModeHandle();
    if (devMode == nullptr) throw PrinterError(lastError_, PrinterName());
    return DevModeJobOptions(*devMode, Capabilities());
}

TJobTicket TPrinter::Ticket(std::string_view title, std::string_view format) {
    TJobTicket ticket;
    // The title turns from Windows-1250 into UTF-8 for the scheduler.
    ticket.title = AnsiToUtf8(title);
    ticket.format = format;
    // Raw data go to the device as they are: page set-up options mean nothing to them.
    if (format != kRawDocument) ticket.options = JobOptions();
    return ticket;
}

std::unique_ptr<IPrintJob> TPrinter::StartJob(std::string_view title, std::string_view format) {
    TJobTicket ticket = Ticket(title, format);
    return system_.StartJob(CurrentQueue().name, ticket);
}

int TPrinter::PrintDocument(std::string_view title, std::string_view format, std::string_view data) {
    TJobTicket ticket = Ticket(title, format);
    return SubmitDocument(system_, CurrentQueue().name, ticket, data);
}

int TPrinter::PrintFile(std::string_view title, std::string_view format, const std::filesystem::path& file) {
    TJobTicket ticket = Ticket(title, format);
    return SubmitFile(system_, CurrentQueue().name, ticket, file);
}

}  // namespace sg
