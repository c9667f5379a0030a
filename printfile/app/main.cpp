// Jobfeed: prints the one file named on its command line.
//
// The program itself is plain C++: a job that shows no window (a PDF stored without dialogs,
// printing without a display) runs without Qt. Everything of the desktop lives in the module
// beside it (TJobfeedDesktop.cpp), which TLazyJobfeedDesktop opens when something is shown.
#include "base/process/InfoRequest.h"
#include "base/process/ProcessSignals.h"
#include "base/process/ProgramArguments.h"
#include "base/process/ProgramInfo.h"
#include "base/text/Ansi.h"
#include "base/text/ShownText.h"
#include "engine/TPrintObject.h"
#include "engine/output/TPrintEngineAssembly.h"
#include "platform/printing/CupsWaiting.h"
#include "platform/printing/PrinterPorts.h"
#include "platform/printing/TCupsPrinterSystem.h"
#include "printfile/TJobfeed.h"
#include "printfile/TJobfeedArguments.h"
#include "printfile/TJobfeedEngine.h"
#include "printfile/app/TLazyJobfeedDelivery.h"
#include "printfile/app/TLazyJobfeedDesktop.h"

#include <chrono>
#include <exception>
#include <iostream>

namespace {

// A message for standard error: whatever control characters it holds (a name of another user's
// choosing) are shown, not obeyed by the terminal.
std::string ForTerminal(const std::string& ansi) { return sg::AnsiToUtf8(sg::EscapeControlsKeepingLines(ansi)); }

// The program, its objects gone when it returns.
int RunJobfeed(int argc, char** argv) {
    using namespace sg;
    IgnoreFileSizeLimitSignal();
    SetProgramArguments(argc, argv);
    // Asked for its switches or version, it answers before it reads settings or talks to CUPS.
    if (AnswerInfoRequest(ProgramArguments(), "jobfeed", TJobfeedArguments::kHelp, true)) return 0;
    TLazyJobfeedDesktop desktop(argc, argv, ProgramFolder());
    const auto show = [&desktop](const std::string& caption, const std::string& text) {
        try {
            desktop.ShowStop(caption, text);
        } catch (const std::exception& e) {
            // Without the desktop the message still reaches the caller's log.
            std::cerr << ForTerminal(caption) << ": " << ForTerminal(text) << "\n"
                      << ForTerminal(e.what()) << std::endl;
        }
    };
    try {
        // The engine reports its own errors (in boxes, or to standard error without a display);
        // it prints on the system's printers and into the internal PDF writer, whose PDFs it signs
        // and mails as the settings and the data say.
        TPrintObject printObject(desktop);
        TCupsPrinterSystem cups;
        // The jobs of the spool file are journaled, so that none is sent twice.
        TJournaledPrinterSystem printers(cups);
        // Signing, mail, the save dialog, the viewer and the sign dialog (-Z), from the desktop.
        TLazyJobfeedDelivery delivery(desktop, printObject, printers);
        TPrintEngineAssembly printEngine(printObject, printers, delivery);
        // While CUPS keeps a job waiting, the program's events run (messages, a quit); a cancelled
        // job stops waiting at once, and a silent scheduler is given up at the limit.
        SetCupsCallWaiter([&printObject, &desktop](const TCupsWaitFor& waitFor) {
            while (!waitFor(std::chrono::milliseconds(100))) {
                desktop.ProcessEvents();
                if (printObject.Request.Cancelled) return false;
            }
            return true;
        });
        TJobfeedEngine engine(printObject, &printEngine.Output(), &printers);
        engine.Show = show;
        engine.PrinterByPort = GetPrinterNameByPort;
        // Its own boxes (the command line, the file refused) are said on standard error too, for
        // a script that started it on a desktop.
        const auto showAndLog = [&desktop, &show](const std::string& caption, const std::string& text) {
            if (desktop.OnScreen()) std::cerr << ForTerminal(text) << std::endl;
            show(caption, text);
        };
        TJobfeed jobfeed(engine, showAndLog);
        jobfeed.Note = [](const std::string& text) { std::cerr << ForTerminal(text) << std::endl; };
        return static_cast<int>(jobfeed.Run(ProgramArguments()));
    } catch (const std::exception& e) { show(TJobfeed::kCaption, e.what()); }
    return static_cast<int>(TJobfeedExit::Failed);
}

}  // namespace

int main(int argc, char** argv) {
    // A call to a silent scheduler given up may still run on its thread.
    sg::ExitLeavingCupsCalls(RunJobfeed(argc, argv));
}
