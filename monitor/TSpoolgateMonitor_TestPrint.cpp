// The test print: one of the shipped test files printed with the main settings, as a job of its
// own between two passes.
#include "monitor/TSpoolgateMonitor.h"

#include "base/Format.h"
#include "base/drawing/TFont.h"
#include "base/files/FileOperations.h"
#include "base/text/Ansi.h"
#include "base/text/CodePage.h"
#include "engine/CharsetCodePage.h"
#include "monitor/TestPrintFiles.h"
#include "settings/ProductFolders.h"

#include <climits>
#include <exception>

namespace sg {

namespace {

// Puts the engine's settings back and ends the job, however the test print ends.
class TTestPrintGuard {
public:
    TTestPrintGuard(IPrintEngine& engine, TTestPrintSettings saved) : engine_(engine), saved_(std::move(saved)) {}
    ~TTestPrintGuard() {
        engine_.SetTestPrintSettings(saved_);
        if (!copy.empty()) DeleteFile(copy);
    }
    TTestPrintGuard(const TTestPrintGuard&) = delete;
    TTestPrintGuard& operator=(const TTestPrintGuard&) = delete;

    std::string copy;

private:
    IPrintEngine& engine_;
    TTestPrintSettings saved_;
};

}  // namespace

void TSpoolgateMonitor::TestPrint(long long kind, long long lParam) {
    TTestPrintSettings test = engine_.TestPrintSettings();
    TTestPrintGuard guard(engine_, test);
    int codePage = 852;
    try {
        if (kind == tpCharTable) {
            codePage = lParam >= INT_MIN && lParam <= INT_MAX ? static_cast<int>(lParam) : -1;
            const int expected = GetWindowsCodePageForDosCodePage(codePage);  // refuses an unknown page
            const int charset = test.FontCharsets.empty() ? DEFAULT_CHARSET : test.FontCharsets.front();
            const int fontPage = GetWindowsCodePageFromFontCodePage(charset);
            if (charset != DEFAULT_CHARSET && fontPage != -1 && fontPage != expected &&
                host_.AskYesNo(Format(Utf8ToAnsi("Fonty použité pro tisk mají kódovou stránku [%d].\r\nOčekávaná "
                                                 "kódová stránka je [%d].\r\nMůže se dočaseně pro zkušební tisk "
                                                 "změnit kódová strana fontu na [%d]?")
                                          .c_str(),
                                      fontPage, expected, expected))) {
                test.FontCharsets.assign(test.FontCharsets.size(), GetFontCharsetFromWindowsCodePage(expected));
            }
        }
        guard.copy = PrepareTestPrintFile(programFolder_, kind, codePage,
                                          TempFolder.empty() ? GetSpoolgateTempDir() : TempFolder);
    } catch (const std::exception& e) {
        host_.ReportError(Utf8ToAnsi("Zkušební tisk nelze připravit: ") + e.what());
        return;
    }
    if (guard.copy.empty()) {
        host_.ReportError(Format(Utf8ToAnsi("Soubor pro zkušební tisk [%s] nebyl nalezen.").c_str(),
                                 Utf8ToAnsi(programFolder_ + TestPrintFileName(kind))));
        return;
    }
    if (Running()) {
        host_.ShowWarning(Utf8ToAnsi("Testovací tisk není možné nyní provést, zřejmě se tiskne jiná úloha!"));
        return;
    }

    reloadPending_ = true;
    // The user asks the printer itself: a queue that refused or did not answer lately is asked now,
    // not answered with what it said then.
    engine_.ForgetQueueFaults();
    // No printer of its own, so the main settings choose; every control code; one copy.
    TPathRec path;
    path.CodePage = codePage;
    path.ControlCodeType = 0;
    path.Copies = 1;
    test.IniFontByDoc = false;
    test.PDFAutoSave = false;
    engine_.SetTestPrintSettings(test);
    passRunning_ = true;
    engine_.SetBusy(true);
    host_.ShowTrayImage(1);
    try {
        // The user asked the printer itself: a scheduler that has not answered yet is said, not
        // left to the files that wait for it (a test print is not tried again).
        if (!PrintQueuedFile(guard.copy, path) && engine_.SchedulerAwaited())
            host_.ReportError(Utf8ToAnsi("Zkušební tisk se nevytiskl: plánovač tisku neodpovídá."));
    } catch (const std::exception& e) {
        host_.ReportError(Utf8ToAnsi("Chyba při tisku ") + Utf8ToAnsi(guard.copy) + " :: " + e.what());
    }
    engine_.SetBusy(false);
    passRunning_ = false;
    host_.ShowTrayImage(printingEnabled_ ? 0 : 2);
    if (quitRequested_) host_.Quit();
}

}  // namespace sg
