/*
 * Stands in for the print engine: each PrintFile refuses the file, and the missing engine is
 * reported at most once, when a report callback was given.
 */
#include "monitor/app/PendingEngine.h"

#include "base/Ansi.h"

namespace sg {

bool TPendingEngine::PrintFile(const std::string&, const TPathRec&) {
    if (!reported_ && report_) {
        report_(Utf8ToAnsi("Tiskové jádro není k dispozici; soubory zůstávají ve frontě."));
        reported_ = true;
    }
    return false;
}

}  // namespace sg
