// Spoolgate: the resident print monitor.
#include "base/process/InfoRequest.h"
#include "base/process/ProcessSignals.h"
#include "base/process/ProgramArguments.h"
#include "base/process/ProgramInfo.h"
#include "base/text/Ansi.h"
#include "engine/TPrintObject.h"
#include "engine/output/TPrintEngineAssembly.h"
#include "gui/UiBasics.h"
#include "gui/app/TGuardedApplication.h"
#include "gui/dialogs/GDialogs.h"
#include "gui/host/TDesktopPdfDelivery.h"
#include "gui/host/TQtEngineHost.h"
#include "monitor/MonitorStartup.h"
#include "monitor/TAutoSignPass.h"
#include "monitor/TEnginePrinter.h"
#include "monitor/TMonitorCommandLine.h"
#include "monitor/TQueueFaults.h"
#include "monitor/TSpoolFileCheck.h"
#include "monitor/TSysSettingsStore.h"
#include "monitor/app/TAutoSignTimer.h"
#include "monitor/app/TMonitorPlatform.h"
#include "monitor/app/TfrmSpoolgateMainForm.h"
#include "platform/printing/CupsWaiting.h"
#include "platform/printing/PrinterNames.h"
#include "platform/printing/TCupsPrinterSystem.h"
#include "settings/CaptureLines.h"
#include "settings/ProductFolders.h"

#include <QCoreApplication>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>

namespace {

// How often the program's events run while it waits for a call to the scheduler.
constexpr std::chrono::milliseconds kCupsEventsEvery{20};
// How long a call to the scheduler may hold up the pass: one that has not answered by then goes on
// by itself (far longer than a scheduler that answers at all takes, even a busy one).
constexpr std::chrono::seconds kCupsPatience{2};

// The program, its objects gone when it returns.
int RunSpoolgate(int argc, char** argv) {
    using namespace sg;
    IgnoreFileSizeLimitSignal();
    // Asked for its switches or version, it answers before it starts anything.
    SetProgramArguments(argc, argv);
    if (AnswerInfoRequest(ProgramArguments(), "spoolgate", TMonitorCommandLine::kHelp)) return 0;
    TGuardedApplication app(argc, argv);
    SetApplicationTitle("Spoolgate");
    try {
        const std::string programFolder = ProgramFolder();
        TMonitorCommandLine line;
        line.Decode(ProgramArguments());
        // An argument it does not know is ignored, once the user was told.
        for (const std::string& unknown : line.Unknown) {
            std::fputs(UnknownArgumentNote("spoolgate", unknown, TMonitorCommandLine::kUsage).c_str(), stderr);
        }
        for (const std::string& error : line.Errors) { StopMsgDlg(error, "Chyba"); }
        if (line.Action != TMonitorCommandLine::TAction::Start) {
            TMonitorPlatform::CloseSpoolgate(TfrmSpoolgateMainForm::kClassName);
            if (line.Action == TMonitorCommandLine::TAction::CloseAndUninstall) {
                // The DOS emulator's start-up file that the setup program wrote the capture line into.
                if (const char* autoexec = std::getenv("SPOOLGATE_AUTOEXEC")) UnInstalCapturing(autoexec);
            }
            return 0;
        }
        CheckAppDataStorage();
        QApplication::setApplicationName("Spoolgate");
        // The program runs in its own folder, as it does when started from its shortcut: bare file
        // names in print data (the pictures of the test prints, for one) are found there.
        if (!line.IniFile.empty()) line.IniFile = std::filesystem::absolute(line.IniFile).string();
        // Where the folder cannot be entered, bare names are looked for where we were started.
        if (::chdir(programFolder.c_str()) != 0) std::perror(programFolder.c_str());

        struct stat st {};
        TfrmSpoolgateMainForm::TOptions options;
        options.ProgramFolder = programFolder;
        options.StayIdleIfSecond = line.StayIdle;
        // A first run is one without the settings file this monitor uses (the -I file when given).
        const std::string settingsFile = line.IniFile.empty() ? DefaultIniFile(programFolder) : line.IniFile;
        options.FirstRun = ::stat(settingsFile.c_str(), &st) != 0;
        options.IniFile = line.IniFile;

        // The engine's boxes and dialogs are shown on a screen; without one its messages go to the
        // error list. A running job lets the window's events run (the tray, a quit, folder
        // changes). The engine's errors go to the error list. It prints on the system's printers
        // and into the internal PDF writer.
        // A row of a job names the job's spool file.
        TfrmSpoolgateMainForm* form = nullptr;
        const TPrintObject* reporting = nullptr;
        const auto jobFile = [&reporting] {
            return reporting != nullptr ? reporting->ReportedFile() : TReportedFile{};
        };
        const auto toErrorList = [&form, jobFile](const std::string& text) {
            if (form) form->ShowPrintError(text, nullptr, jobFile());
        };
        TQtEngineHost engineHost({}, toErrorList);
        TPrintObject printObject(engineHost);
        reporting = &printObject;
        printObject.Request.OnError = [&form, jobFile](const std::string& message, const std::exception* error) {
            if (form) form->ShowPrintError(message, error, jobFile());
        };
        // A finished PDF goes to the save dialog and the viewer, is signed with the user's
        // certificates, and the signing of existing PDFs asks in the sign dialog where wanted.
        TCupsPrinterSystem cups;
        // A queue that refuses jobs or does not answer is one fault, asked again after its pause
        // however many files wait for it, and not for each of them.
        TQueueFaults queues(cups);
        // The jobs of each spool file are journaled, so that none is sent twice.
        TJournaledPrinterSystem printers(queues);
        TDesktopPdfDelivery delivery(printObject, printers);
        TPrintEngineAssembly printEngine(printObject, printers, delivery.Delivery());
        // Nothing the window shows waits for CUPS: each call to it runs on a thread of its own
        // while the program's events run (the window paints, messages and a quit are answered). A
        // cancelled job, or the program's end, gives the wait up at once; once the program ends, a
        // silent scheduler is not asked again. A call that has not answered within the patience goes
        // on by itself, and the pass serves the other folders meanwhile: the scheduler's silence
        // holds up only the files that wait for it, and is said once its limit has passed.
        SetCupsCallWaiter([&printObject](const TCupsWaitFor& waitFor) {
            while (!waitFor(kCupsEventsEvery)) {
                QCoreApplication::processEvents();
                if (printObject.Request.Cancelled) return false;
            }
            return true;
        });
        SetCupsCallPatience(kCupsPatience);
        // A job that failed on such a call says nothing: the call's end is said instead.
        printObject.Request.Withheld = [&queues] { return queues.Awaiting(); };
        TEnginePrinter engine(printObject, &printers, &queues);
        TMonitorPlatform platform;
        TSysSettingsStore store(printObject, line.IniFile);
        TSpoolFileCheck check;
        TfrmSpoolgateMainForm mainForm(platform, engine, store, check, options);
        form = &mainForm;
        SetMainForm(&mainForm);
        // A scheduler that cannot be asked throws: the monitor does not take it for a printer gone.
        mainForm.PrinterLookup = [&printers](const std::string& name) {
            return FindPrinterQueue(printers.Queues(), name) >= 0;
        };
        // What a monitor or a Jobfeed that was killed in the middle of a job left behind.
        ClearTemporaryPdfs(GetSpoolgateTempDir());
        // The PDFs of the auto-sign folders are signed between the print passes.
        TAutoSignPass autoSign(printObject, check, toErrorList);
        store.OnLoaded = [&autoSign] { autoSign.SettingsLoaded(); };
        TAutoSignTimer autoSignTimer(autoSign, [&mainForm] {
            return !mainForm.Idle() && mainForm.Monitor().PrintingEnabled() && !mainForm.Monitor().Running();
        });
        mainForm.OnCheckUpdate = [&mainForm](bool manual) { return mainForm.CheckForUpdate(manual); };
        // Jobs that a monitor or Jobfeed killed in the middle left for files that are gone, once
        // this monitor holds the lock and answers (a silent scheduler would hold the start up).
        mainForm.OnStarted = [&printers] { printers.SettleLeftJobs(); };
        mainForm.PostStartForm();
        const int code = QApplication::exec();
        SetCupsCallWaiter(nullptr);
        printObject.Request.Withheld = nullptr;  // the faults go before the engine
        store.OnLoaded = nullptr;                // the pass goes before the store
        ClearTemporaryPdfs(GetSpoolgateTempDir());
        return code;
    } catch (const std::exception& e) {
        StopMsgDlg(Utf8ToAnsi("Chyba při startu Spoolgateu") + "\r\n" + e.what(), "Chyba");
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // A call to a silent scheduler given up at the end may still run on its thread.
    sg::ExitLeavingCupsCalls(RunSpoolgate(argc, argv));
}
