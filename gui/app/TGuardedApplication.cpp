/*
 * Prepares the arguments and Qt's platform, then builds the QApplication and sets up translation,
 * the screen keeper, the wait cursor and the exception handler. notify then wraps every event
 * delivery in a try.
 */
#include "gui/app/TGuardedApplication.h"

#include "base/process/ProgramArguments.h"
#include "base/text/Ansi.h"
#include "gui/QtTranslation.h"
#include "gui/TQtUiServices.h"
#include "gui/TScreenKeeper.h"
#include "gui/WindowHelpers.h"
#include "gui/dialogs/TExceptionDialog.h"

#include <exception>
#include <stdexcept>

namespace sg {

namespace {

// Runs before the QApplication is made: Qt reads its platform when it starts.
int& Prepare(int& argc, char** argv) {
    SetProgramArguments(argc, argv);
    PrepareQtPlatform();
    // Returning argc lets this run inside the base's initializer, before QApplication reads the
    // platform.
    return argc;
}

}  // namespace

TGuardedApplication::TGuardedApplication(int& argc, char** argv) : QApplication(Prepare(argc, argv), argv) {
    setQuitOnLastWindowClosed(false);
    InstallQtTranslation(*this);
    new TScreenKeeper(this);
    // It is static, so the host outlives the application; the destructor unhooks it before the
    // QApplication goes away.
    static TQtWaitCursorHost waitCursor;
    SetWaitCursorHost(&waitCursor);
    OnException = [](const std::exception& error) { HandleApplicationException(error); };
}

TGuardedApplication::~TGuardedApplication() { SetWaitCursorHost(nullptr); }

bool TGuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        if (OnException) OnException(e);
    } catch (...) {
        if (OnException) OnException(std::runtime_error(Utf8ToAnsi("Neznámá chyba")));
    }
    // A caught exception leaves the event marked as not handled.
    return false;
}

}  // namespace sg
