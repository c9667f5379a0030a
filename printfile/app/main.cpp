// Jobfeed: prints the one file named on its command line.
#include "base/Ansi.h"
#include "base/ProgramArguments.h"
#include "engine/TPrintEngineAssembly.h"
#include "engine/TPrintObject.h"
#include "gui/GDialogs.h"
#include "gui/TGuardedApplication.h"
#include "gui/UiBasics.h"
#include "gui/host/TDesktopPdfDelivery.h"
#include "gui/host/TQtEngineHost.h"
#include "platform/CupsWaiting.h"
#include "platform/PrinterPorts.h"
#include "platform/TCupsPrinterSystem.h"
#include "printfile/TJobfeed.h"
#include "printfile/TJobfeedEngine.h"

#include <QCoreApplication>

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    using namespace sg;
    TGuardedApplication app(argc, argv);
    SetApplicationTitle(TJobfeed::kCaption);
    const auto show = [](const std::string& caption, const std::string& text) { StopMsgDlg(text, caption); };
    try {
        // The engine reports its own errors (in boxes, or to standard error without a display);
        // it prints on the system's printers and into the internal PDF writer, whose PDFs it signs
        // and mails as the settings and the data say.
        TQtEngineHost host;
        TPrintObject printObject(host);
        // The save dialog, the viewer and the sign dialog (-Z) over the signing delivery.
        TCupsPrinterSystem printers;
        TDesktopPdfDelivery delivery(printObject, printers);
        TPrintEngineAssembly printEngine(printObject, printers, delivery.Delivery());
        // While CUPS keeps a job waiting, the program's events run (messages, a quit); a cancelled
        // job stops waiting at once.
        SetCupsWaitHandler([&printObject] {
            QCoreApplication::processEvents();
            return !printObject.Request.Cancelled;
        });
        TJobfeedEngine engine(printObject, &printEngine.Output());
        engine.Show = show;
        engine.PrinterByPort = GetPrinterNameByPort;
        TJobfeed jobfeed(engine, show);
        jobfeed.Note = [](const std::string& text) { std::cerr << AnsiToUtf8(text) << std::endl; };
        jobfeed.Run(ProgramArguments());
    } catch (const std::exception& e) { show(TJobfeed::kCaption, e.what()); }
    return 0;  // always: the callers read no failure from the exit code
}
