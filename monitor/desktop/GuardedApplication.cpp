/*
 * Catches any exception thrown while Qt delivers an event and passes its text to OnException,
 * which by default shows it in an error message box, so the event loop keeps running.
 */
#include "monitor/desktop/GuardedApplication.h"

#include "base/Ansi.h"
#include "monitor/desktop/SystemMessageBox.h"

#include <exception>

namespace sg {

TGuardedApplication::TGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {
    OnException = [](const std::string& message) {
        ShowMessageBox(Utf8ToAnsi("Chyba"), message, TMessageIcon::Error);
    };
}

bool TGuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        if (OnException) OnException(e.what());
    } catch (...) {
        if (OnException) OnException(Utf8ToAnsi("Neznámá chyba"));
    }
    // Reached only after a caught exception: the event is reported as not handled.
    return false;
}

}  // namespace sg
