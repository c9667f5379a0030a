// Jobtuner: the setup program.
#include "base/process/InfoRequest.h"
#include "base/process/ProcessSignals.h"
#include "base/process/ProgramArguments.h"
#include "base/process/ProgramInfo.h"
#include "base/text/Ansi.h"
#include "gui/UiBasics.h"
#include "gui/app/TGuardedApplication.h"
#include "gui/dialogs/GDialogs.h"
#include "gui/dialogs/TWaitForm.h"
#include "platform/printing/CupsWaiting.h"
#include "platform/printing/TCupsPrinterSystem.h"
#include "setup/Autostart.h"
#include "setup/TJobtunerCommandLine.h"
#include "setup/app/TSetupForm.h"

#include <cstdio>
#include <exception>
#include <memory>

namespace {

// The program, its objects gone when it returns.
int RunJobtuner(int argc, char** argv) {
    using namespace sg;
    IgnoreFileSizeLimitSignal();
    SetProgramArguments(argc, argv);
    // Asked for its switches or version, it answers before it opens anything.
    if (AnswerInfoRequest(ProgramArguments(), "jobtuner", TJobtunerCommandLine::kHelp)) return 0;
    TJobtunerCommandLine line;
    line.Decode(ProgramArguments());
    // An argument it does not know changes nothing, once the user was told.
    for (const std::string& unknown : line.Unknown) {
        std::fputs(UnknownArgumentNote("jobtuner", unknown, TJobtunerCommandLine::kUsage).c_str(), stderr);
    }
    // The elevated instance (run by pkexec, without a display): the machine-wide autostart of the
    // settings file, its messages on standard error, and the answer in the exit code.
    if (line.Elevated) return UpdateOnStartup(line.ElevatedArgument, ProgramFolder() + "spoolgate");

    TGuardedApplication app(argc, argv);
    for (const std::string& error : line.Errors) StopMsgDlg(error, "Chyba");
    SetApplicationTitle(Utf8ToAnsi("Nastavení Spoolgateu"));
    QApplication::setApplicationName("Jobtuner");
    TCupsPrinterSystem printers;
    TSetupForm::TOptions options;
    options.ProgramFolder = ProgramFolder();
    options.IniOverride = line.IniFile;
    options.Printers = &printers;
    std::unique_ptr<TSetupForm> form;
    TWaitForm::ShowWaitForm(Utf8ToAnsi("Čekejte prosím, spouštím formulář pro nastavení..."));
    try {
        form = std::make_unique<TSetupForm>(options);
    } catch (const std::exception& e) {
        TWaitForm::HideWaitForm();
        StopMsgDlg(Utf8ToAnsi("Nastavení nelze načíst, soubor nastavení zůstal beze změny.") + "\r\n" + e.what(),
                   "Chyba");
        return 1;
    }
    TWaitForm::HideWaitForm();
    // A handle on the command line replaces the window found by class; 0 talks to no monitor.
    if (line.MonitorWindow) form->SethWind(*line.MonitorWindow);
    SetMainForm(form.get());
    // The application stays when its last window closes (the wait window and message boxes come
    // and go): Jobtuner ends with its settings window, and destroying the window tells the monitor.
    QObject::connect(form.get(), &TSetupForm::Closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    form->show();
    const int code = QApplication::exec();
    SetMainForm(nullptr);
    return code;
}
}  // namespace

int main(int argc, char** argv) {
    // A call to a silent scheduler given up may still run on its thread.
    sg::ExitLeavingCupsCalls(RunJobtuner(argc, argv));
}
