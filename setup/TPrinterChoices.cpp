/*
 * Asks the printer system for its queues, the default queue and each queue's capabilities, each at
 * most once per object, and keeps the answers. Printers fills queues_ (UTF-8 names) and names_
 * (ANSI) together. QueueOf maps a settings name back to a queue name, and Papers and Bins go
 * through Capabilities, whose cache holds both successes and failures.
 */
#include "setup/TPrinterChoices.h"

#include "base/text/Ansi.h"
#include "platform/printing/PrinterNames.h"

namespace sg {
namespace {

std::string FirstEntry() { return Utf8ToAnsi("Podle výchozího nastavení tiskárny"); }

}  // namespace

const std::vector<std::string>& TPrinterChoices::Printers() {
    // queues_ is engaged before asking, so a failing or absent system leaves an empty list that is
    // not asked again.
    if (!queues_) {
        queues_.emplace();
        try {
            if (system_) *queues_ = system_->Queues();
        } catch (const std::exception&) { queues_->clear(); }
        for (const TPrinterQueue& q : *queues_) names_.push_back(Utf8ToAnsi(q.name));
    }
    return names_;
}

std::string TPrinterChoices::DefaultPrinter() {
    if (!default_) {
        default_.emplace();
        try {
            if (system_) *default_ = Utf8ToAnsi(system_->DefaultQueue());
        } catch (const std::exception&) { default_->clear(); }
    }
    return *default_;
}

std::string TPrinterChoices::QueueOf(const std::string& printerName) {
    Printers();
    // The default-printer name stands for whatever queue is the default; that default is turned
    // from ANSI back into a UTF-8 queue name.
    if (SamePrinterName(printerName, Utf8ToAnsi("Výchozí tiskárna"))) {
        const std::string def = DefaultPrinter();
        return def.empty() ? std::string() : AnsiToUtf8(def);
    }
    const int index = FindPrinterQueue(*queues_, printerName);
    return index < 0 ? std::string() : (*queues_)[index].name;
}

const TPrinterCapabilities* TPrinterChoices::Capabilities(const std::string& printerName) {
    const std::string queue = QueueOf(printerName);
    if (queue.empty()) return nullptr;
    auto it = cache_.find(queue);
    if (it == cache_.end()) {
        std::optional<TPrinterCapabilities> caps;
        try {
            caps = DescribeQueue(system_->Attributes(queue));
        } catch (const std::exception&) { caps.reset(); }
        // A failed description is cached as empty too, so the driver is not asked again and the
        // lists show only the first entry.
        it = cache_.emplace(queue, std::move(caps)).first;
    }
    return it->second ? &*it->second : nullptr;
}

TPrinterChoices::TEntries TPrinterChoices::Papers(const std::string& printerName) {
    TEntries entries{{FirstEntry(), 0}};
    if (const TPrinterCapabilities* caps = Capabilities(printerName))
        for (const TPrinterPaper& p : caps->papers) entries.emplace_back(p.name, p.id);
    return entries;
}

TPrinterChoices::TEntries TPrinterChoices::Bins(const std::string& printerName) {
    TEntries entries{{FirstEntry(), 0}};
    if (const TPrinterCapabilities* caps = Capabilities(printerName))
        for (const TPrinterBin& b : caps->bins) entries.emplace_back(b.name, b.id);
    return entries;
}

}  // namespace sg
