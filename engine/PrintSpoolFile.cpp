/*
 * Runs the engine over one spool file, once for each copy. Within a copy it runs again for as long
 * as a run succeeds and asks to be recreated.
 */
#include "engine/PrintSpoolFile.h"

#include "base/Format.h"
#include "base/text/Ansi.h"
#include "base/text/FileNameText.h"

namespace sg {

bool PrintSpoolFile(TPrintObject& engine, const std::string& fileName, const TPathRec* path, bool forcePdf,
                    const TFileIdentity& checked) {
    if (path != nullptr) {
        engine.Request.InputCodePage = path->CodePage;
        engine.Request.CodeMode = static_cast<TPrintObject::TCodeMode>(path->ControlCodeType);
        // A count of 1 or less becomes 0. The loop decrements after each run, so Copies = 3 runs
        // three times (3, 2, 1) and 0 runs once, ending at -1.
        engine.Request.CopiesLeft = path->Copies > 1 ? path->Copies : 0;
    } else {
        engine.Request.CopiesLeft = 0;
    }
    engine.Request.Cancelled = false;
    engine.Request.FileNameCodePage = engine.Request.InputCodePage;  // the data may switch the latter
    // The failure of a job that raised is told once for the file too.
    const TPrintObject::TReportScope reports(engine, fileName);
    IEngineHost& host = engine.Host();
    bool result = false;
    do {
        engine.Request.CallerMode = TPrintObject::TCallerMode::Normal;
        engine.Request.RecreatePassword.clear();
        try {
            result = engine.PrintFile(fileName, path, forcePdf, checked);
            // A rerun happens only when the last run succeeded; a failed run leaves the rerun
            // request unanswered.
            while (engine.Request.CallerMode == TPrintObject::TCallerMode::RecreateAsked && result) {
                engine.Request.CallerMode = TPrintObject::TCallerMode::Recreating;
                host.ShowWaitWindow(Utf8ToAnsi("Čekejte prosím,\r\nPDF soubor se znovu\r\nvytváří..."));
                result = engine.PrintFile(fileName, path, forcePdf, checked);
            }
            // This is called whether or not a wait window was shown.
            host.HideWaitWindow();
        } catch (const std::exception& error) {
            host.HideWaitWindow();
            engine.ReportError(Format(Utf8ToAnsi("Chyba při tisku souboru [%s]").c_str(),
                                      ShownFileName(fileName, engine.Request.FileNameCodePage)),
                               &error);
            result = false;
        }
        --engine.Request.CopiesLeft;
        // PDF output ends the copies after the first run.
        if (engine.State.PdfOutput) engine.Request.CopiesLeft = 0;
    } while (engine.Request.CopiesLeft > 0 && result);
    return result;
}

}  // namespace sg
