#pragma once

#include "engine/input/JobCallbacks.h"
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
    // The text may take over the spool file's bytes when no pass rewrites them (see
    // TPreparedInput::TextHoldsOriginal): one copy of a long report in memory, not two.
    bool ShareUnchanged = false;
};

// The data of one job, made once from the spool file and used by every copy, the PDF
// re-creation and every retry, so that each of them prints the same thing. The spool file is
// never written.
struct TPreparedInput {
    std::string Original;         // the spool file's bytes, for a raw printer
    std::string Text;             // after the passes, for the page engine
    int PcFandLeftMargin = -1;    // in cells, from a PC FAND ".po" header line
    bool ReloadSettings = false;  // a text command changed the job's settings
    // Text is the spool file itself, less what the passes cut from its end; Original then holds
    // only that cut end. Only with TPrePassJob::ShareUnchanged.
    bool TextHoldsOriginal = false;

    // The spool file's bytes, whichever way they are held.
    std::string SpoolBytes() const { return TextHoldsOriginal ? Text + Original : Original; }
};

// Runs the passes in their order: PC FAND conversion (setting PcFand), pictures and texts after
// their search texts, the default font from the longest line (setting IniFontByDoc, which sets
// DefaultFont), the end-of-file marks (setting TruncateEmptyLinesAtDocumentEnd).
TPreparedInput RunPrePasses(std::string original, const TPrePassJob& job);

}  // namespace sg
