#include "engine/PrintSpoolFile.h"

#include "base/Ansi.h"
#include "base/Format.h"

namespace sg {

bool PrintSpoolFile(TPrintObject& engine, const std::string& fileName, const TPathRec* path, bool forcePdf) {
    if (path != nullptr) {
        engine.InputCodePage = path->CodePage;
        engine.CodeMode = path->ControlCodeType;
        engine.CopiesLeft = path->Copies > 1 ? path->Copies : 0;
    } else {
        engine.CopiesLeft = 0;
    }
    engine.Cancelled = false;
    IEngineHost& host = engine.Host();
    bool result = false;
    do {
        engine.CallerMode = 0;
        engine.RecreatePassword.clear();
        try {
            result = engine.PrintFile(fileName, path, forcePdf);
            while (engine.CallerMode == 1 && result) {
                engine.CallerMode = 2;
                host.ShowWaitWindow(Utf8ToAnsi("Čekejte prosím,\r\nPDF soubor se znovu\r\nvytváří..."));
                result = engine.PrintFile(fileName, path, forcePdf);
            }
            host.HideWaitWindow();
        } catch (const std::exception& error) {
            host.HideWaitWindow();
            engine.ReportError(Format(Utf8ToAnsi("Chyba při tisku souboru [%s]").c_str(), Utf8ToAnsi(fileName)),
                               &error);
            result = false;
        }
        --engine.CopiesLeft;
        if (engine.PdfOutput) engine.CopiesLeft = 0;
    } while (engine.CopiesLeft > 0 && result);
    return result;
}

}  // namespace sg
