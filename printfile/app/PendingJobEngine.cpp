/*
 * Refuses every print: PrintFile reports, in Windows-1250, that no print engine is available and
 * returns false, leaving the file.
 */
#include "printfile/app/PendingJobEngine.h"

#include "base/Ansi.h"

namespace sg {

bool TPendingJobEngine::PrintFile(const std::string& fileName, const TJobfeedOptions&) {
    report_(Utf8ToAnsi("Tiskové jádro není k dispozici; soubor [") + Utf8ToAnsi(fileName) +
            Utf8ToAnsi("] nebyl vytištěn."));
    return false;
}

}  // namespace sg
