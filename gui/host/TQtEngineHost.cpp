/*
 * Implements the engine host with Qt message boxes and dialogs when onScreen_ is true, and passes
 * each call to the embedded THeadlessEngineHost when it is false. onScreen_ is fixed at
 * construction and also requires a QApplication, so the boxes and the password dialog are never
 * used without widgets. The wait window is handled apart from onScreen_: it is shown whenever
 * widgets exist and is hidden on both sides.
 */
#include "gui/host/TQtEngineHost.h"

#include "base/text/Ansi.h"
#include "gui/QtText.h"
#include "gui/TQtUiServices.h"
#include "gui/UiBasics.h"
#include "gui/dialogs/GDialogs.h"
#include "gui/dialogs/TWaitForm.h"
#include "gui/pdf/TPdfPasswordDialog.h"

#include <QApplication>

#include <utility>

namespace sg {

namespace {

// A QCoreApplication or QGuiApplication alone gives false, because widgets need a QApplication.
bool HaveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

// An explicit onScreen of true still yields false without a QApplication; with no value,
// HasDisplay decides.
TQtEngineHost::TQtEngineHost(THeadlessEngineHost::TAnswers answers, THeadlessEngineHost::TLogSink sink,
                             std::optional<bool> onScreen)
    : headless_(std::move(answers), std::move(sink)), onScreen_(onScreen.value_or(HasDisplay()) && HaveWidgets()) {}

TQtEngineHost::~TQtEngineHost() = default;

void TQtEngineHost::ShowWarning(const std::string& message) {
    if (!onScreen_) return headless_.ShowWarning(message);
    GMessageBox(message, "", MB_ICONEXCLAMATION | MB_OK);
}

void TQtEngineHost::ShowMessage(const std::string& message) {
    if (!onScreen_) return headless_.ShowMessage(message);
    GMessageBox(message, "", MB_ICONINFORMATION | MB_OK);
}

THostAnswer TQtEngineHost::AskQuestion(const std::string& message, bool withCancel) {
    if (!onScreen_) return headless_.AskQuestion(message, withCancel);
    // Escape and the close box give Cancel where there is one, No otherwise.
    switch (GMessageBox(message, "", MB_ICONQUESTION | (withCancel ? MB_YESNOCANCEL : MB_YESNO))) {
    case IDYES:
        return THostAnswer::Yes;
    case IDNO:
        return THostAnswer::No;
    default:
        return withCancel ? THostAnswer::Cancel : THostAnswer::No;
    }
}

void TQtEngineHost::ShowWaitWindow(const std::string& text) {
    // Off screen the headless host is told as well; the form itself is shown whenever widgets
    // exist.
    if (!onScreen_) headless_.ShowWaitWindow(text);
    if (!HaveWidgets()) return;
    TWaitForm::ShowWaitForm(text);
}

void TQtEngineHost::HideWaitWindow() {
    // Both sides are hidden unconditionally, so this works whichever way the window was shown.
    headless_.HideWaitWindow();
    TWaitForm::HideWaitForm();
}

TWaitForm* TQtEngineHost::WaitWindow() const { return TWaitForm::Instance(); }

std::optional<std::string> TQtEngineHost::AskPdfPassword(const std::string& fileName, const std::string& proposed) {
    if (!onScreen_) return headless_.AskPdfPassword(fileName, proposed);
    // The wait window stays on top of everything: out of the dialog's way while it is open.
    TWaitForm* wait = TWaitForm::Instance();
    const bool waiting = wait && wait->isVisible();
    if (waiting) wait->hide();
    std::optional<std::string> password = TPdfPasswordDialog::Ask(fileName, proposed);
    // Instance is fetched again because the wait window may be gone by the time the dialog closes.
    if (waiting && TWaitForm::Instance()) TWaitForm::Instance()->show();
    return password;
}

void TQtEngineHost::ProcessEvents() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

void TQtEngineHost::ShowError(const std::string& message, const std::exception* error) {
    if (!onScreen_) return headless_.ShowError(message, error);
    std::string text = message;
    const std::string detail = error != nullptr ? DescribeException(message, *error) : std::string();
    // The exception's description follows after a blank line, and only when there is one.
    if (!detail.empty()) text += "\r\n\r\n" + detail;
    GMessageBox(text, "", MB_ICONHAND | MB_OK);
}

}  // namespace sg
