#pragma once

#include "engine/JobCallbacks.h"
#include "settings/TCodeRec.h"
#include "settings/TIniPrint.h"
#include "settings/TPictureRec.h"
#include "settings/TTextRec.h"

#include <string>

namespace sg {

// What the input passes of one job work with. The settings are the job's own copy: the passes
// change them for this job only (text commands, the default font), never the settings a program
// saves.
struct TPrePassJob {
    TIniPrint& Settings;
    const TCodeList& Codes;
    int CodeMode = 0;
    const TPictureList& Pictures;
    const TTextList& Texts;
    int InputCodePage = 852;
    TPrinterLookup FindPrinter;
    TJobErrorReporter ReportError;
};

// The data of one job, made once from the spool file and used by every copy, the PDF
// re-creation and every retry, so that each of them prints the same thing. The spool file is
// never written.
struct TPreparedInput {
    std::string Original;         // the spool file's bytes, for a raw printer
    std::string Text;             // after the passes, for the page engine
    int PcFandLeftMargin = -1;    // in cells, from a PC FAND ".po" header line
    bool ReloadSettings = false;  // a text command changed the job's settings
};

// Runs the passes in their order: PC FAND conversion (setting PcFand), pictures and texts after
// their search texts, the default font from the longest line (setting IniFontByDoc, which sets
// DefaultFont), the end-of-file marks (setting TruncateEmptyLinesAtDocumentEnd).
TPreparedInput RunPrePasses(std::string original, const TPrePassJob& job);

}  // namespace sg
