/*
 * Compares printer names through one normalised key, and finds a queue by that key, first by its
 * name and then by its description.
 */
#include "platform/printing/PrinterNames.h"

#include "base/text/Ansi.h"
#include "base/text/GStrUtils.h"

#include <algorithm>

namespace sg {

std::string PrinterNameKey(std::string_view name) {
    std::string key = SUpper(STrim(name));
    std::replace(key.begin(), key.end(), '_', ' ');
    return key;
}

bool SamePrinterName(std::string_view a, std::string_view b) { return PrinterNameKey(a) == PrinterNameKey(b); }

int FindPrinterQueue(const std::vector<TPrinterQueue>& queues, std::string_view name) {
    const std::string key = PrinterNameKey(name);
    // A blank name matches nothing, not even a queue whose own name is blank.
    if (key.empty()) return -1;
    for (size_t i = 0; i < queues.size(); ++i) {
        if (PrinterNameKey(Utf8ToAnsi(queues[i].name)) == key) return static_cast<int>(i);
    }
    // This pass runs only after no name matched, so a later queue's name wins over an earlier
    // queue's description.
    for (size_t i = 0; i < queues.size(); ++i) {
        if (PrinterNameKey(Utf8ToAnsi(queues[i].description)) == key) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace sg
