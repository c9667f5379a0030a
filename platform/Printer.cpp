/*
 * Holds one printer selection over a PrinterSystem. The queue list is loaded on first use and kept
 * until Refresh. index_ is either a queue position or kDefaultPrinter, which ResolvedIndex turns
 * into the system default. Capabilities and the DevMode are cached for the resolved queue and
 * dropped when the selection or the list changes. Job tickets built from them feed StartJob,
 * PrintDocument and PrintFile.
 */
#include "platform/Printer.h"

#include "base/Ansi.h"
#include "base/Format.h"
#include "platform/PrinterError.h"
#include "platform/PrinterNames.h"

namespace sg {

Printer::Printer(PrinterSystem& system) : system_(system) {}

void Printer::LoadList() {
    // Both queries run before any member changes, so if one of them throws, the old list stays
    // whole.
    std::vector<PrinterQueue> queues = system_.Queues();
    std::string defaultQueue = system_.DefaultQueue();
    names_.clear();
    for (const auto& queue : queues) names_.push_back(Utf8ToAnsi(queue.name));
    queues_ = std::move(queues);
    defaultQueue_ = std::move(defaultQueue);
    listLoaded_ = true;
}

const std::vector<std::string>& Printer::Printers() {
    if (!listLoaded_) LoadList();
    return names_;
}

const std::vector<PrinterQueue>& Printer::Queues() {
    if (!listLoaded_) LoadList();
    return queues_;
}

void Printer::Refresh() {
    std::string current;
    // The chosen queue is remembered by name, so it stays selected if it is still listed after
    // reloading. Otherwise the selection falls back to the default.
    if (listLoaded_ && index_ >= 0) current = queues_[static_cast<size_t>(index_)].name;
    LoadList();
    index_ = kDefaultPrinter;
    for (size_t i = 0; i < queues_.size(); ++i) {
        if (!current.empty() && queues_[i].name == current) index_ = static_cast<int>(i);
    }
    caps_.reset();
    devMode_.reset();
}

int Printer::IndexOf(std::string_view name) { return FindPrinterQueue(Queues(), name); }

int Printer::DefaultIndex() {
    const auto& queues = Queues();
    for (size_t i = 0; i < queues.size(); ++i) {
        if (queues[i].name == defaultQueue_) return static_cast<int>(i);
    }
    // With no matching default, a sole queue is taken as the default. With none, or with several,
    // the result is -1.
    return queues.size() == 1 ? 0 : -1;
}

int Printer::ResolvedIndex() { return index_ >= 0 ? index_ : DefaultIndex(); }

void Printer::SetPrinterIndex(int index) {
    // Accepts kDefaultPrinter up to the last queue's index. Printers() loads the list first if
    // needed.
    if (index < kDefaultPrinter || index >= static_cast<int>(Printers().size())) {
        throw PrinterError(Format(Utf8ToAnsi("Tiskárna číslo %d neexistuje").c_str(), index), {});
    }
    if (index != index_) {
        index_ = index;
        caps_.reset();
        devMode_.reset();
    }
}

bool Printer::HasPrinter() { return ResolvedIndex() >= 0; }

std::string Printer::PrinterName() {
    const int index = ResolvedIndex();
    // names_ lists the same queues as queues_ in the same order, since LoadList fills both
    // together.
    return index >= 0 ? names_[static_cast<size_t>(index)] : std::string();
}

const PrinterQueue& Printer::CurrentQueue() {
    const int index = ResolvedIndex();
    if (index < 0) {
        throw PrinterError(Utf8ToAnsi(queues_.empty() ? "Není nainstalována žádná tiskárna"
                                                      : "Není nastavena výchozí tiskárna"),
                           {});
    }
    return queues_[static_cast<size_t>(index)];
}

const PrinterCapabilities& Printer::Capabilities() {
    if (!caps_) caps_ = DescribeQueue(system_.Attributes(CurrentQueue().name));
    return *caps_;
}

DevMode* Printer::DevModeHandle() {
    if (!devMode_) {
        try {
            // A failure is kept in lastError_ rather than thrown. devMode_ stays empty, so the
            // next call tries again.
            devMode_ = Capabilities().defaults;
        } catch (const Exception& e) {
            lastError_ = e.what();
            return nullptr;
        }
    }
    return &*devMode_;
}

bool Printer::ResetDevMode() {
    caps_.reset();
    devMode_.reset();
    // Drops both caches, so the queue's attributes are fetched anew.
    return DevModeHandle() != nullptr;
}

PageGeometry Printer::Page() {
    const DevMode* devMode = DevModeHandle();
    // Turns a failure that DevModeHandle saved into an exception here.
    if (devMode == nullptr) throw PrinterError(lastError_, PrinterName());
    return PageGeometryOf(*devMode, Capabilities());
}

std::vector<JobOption> Printer::JobOptions() {
    const DevMode* devMode = DevModeHandle();
    if (devMode == nullptr) throw PrinterError(lastError_, PrinterName());
    return DevModeJobOptions(*devMode, Capabilities());
}

JobTicket Printer::Ticket(std::string_view title, std::string_view format) {
    JobTicket ticket;
    ticket.title = AnsiToUtf8(title);
    ticket.format = format;
    // Raw data go to the device as they are: page set-up options mean nothing to them.
    if (format != kRawDocument) ticket.options = JobOptions();
    return ticket;
}

std::unique_ptr<PrintJob> Printer::StartJob(std::string_view title, std::string_view format) {
    JobTicket ticket = Ticket(title, format);
    return system_.StartJob(CurrentQueue().name, ticket);
}

int Printer::PrintDocument(std::string_view title, std::string_view format, std::string_view data) {
    JobTicket ticket = Ticket(title, format);
    return SubmitDocument(system_, CurrentQueue().name, ticket, data);
}

int Printer::PrintFile(std::string_view title, std::string_view format,
                       const std::filesystem::path& file) {
    JobTicket ticket = Ticket(title, format);
    return SubmitFile(system_, CurrentQueue().name, ticket, file);
}

}  // namespace sg
