#include "gui/host/TQtEngineHost.h"

#include "base/Ansi.h"
#include "gui/QtText.h"
#include "gui/SystemMessageBox.h"
#include "gui/TPdfPasswordDialog.h"
#include "gui/TWaitWindow.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace sg {

namespace {

bool HaveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

QString BoxText(const std::string& ansi) { return ToQString(ansi).remove(QLatin1Char('\r')); }

void Box(QMessageBox::Icon icon, const char* caption, const std::string& text) {
    QMessageBox box(icon, BoxText(Utf8ToAnsi(caption)), BoxText(text), QMessageBox::Ok);
    box.exec();
}

}  // namespace

TQtEngineHost::TQtEngineHost(THeadlessEngineHost::TAnswers answers, THeadlessEngineHost::TLogSink sink,
                             std::optional<bool> onScreen)
    : headless_(std::move(answers), std::move(sink)), onScreen_(onScreen.value_or(HasDisplay()) && HaveWidgets()) {}

TQtEngineHost::~TQtEngineHost() = default;

void TQtEngineHost::ShowWarning(const std::string& message) {
    if (!onScreen_) return headless_.ShowWarning(message);
    Box(QMessageBox::Warning, "Varování", message);
}

void TQtEngineHost::ShowMessage(const std::string& message) {
    if (!onScreen_) return headless_.ShowMessage(message);
    Box(QMessageBox::Information, "Informace", message);
}

THostAnswer TQtEngineHost::AskQuestion(const std::string& message, bool withCancel) {
    if (!onScreen_) return headless_.AskQuestion(message, withCancel);
    QMessageBox box(QMessageBox::Question, BoxText(Utf8ToAnsi("Potvrzení")), BoxText(message));
    QPushButton* yes = box.addButton(QStringLiteral("Ano"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("Ne"), QMessageBox::NoRole);
    QPushButton* cancel = withCancel ? box.addButton(BoxText(Utf8ToAnsi("Storno")), QMessageBox::RejectRole) : nullptr;
    box.setDefaultButton(yes);
    // Escape and the close box give Cancel where there is one, No otherwise.
    box.setEscapeButton(cancel ? cancel : no);
    box.exec();
    if (box.clickedButton() == yes) return THostAnswer::Yes;
    if (box.clickedButton() == no) return THostAnswer::No;
    return withCancel ? THostAnswer::Cancel : THostAnswer::No;
}

void TQtEngineHost::ShowWaitWindow(const std::string& text) {
    if (!onScreen_) headless_.ShowWaitWindow(text);
    if (!HaveWidgets()) return;
    if (!wait_) wait_ = std::make_unique<TWaitWindow>();
    wait_->ShowText(text);
}

void TQtEngineHost::HideWaitWindow() {
    headless_.HideWaitWindow();
    if (wait_) wait_->hide();
}

std::optional<std::string> TQtEngineHost::AskPdfPassword(const std::string& fileName, const std::string& proposed) {
    if (!onScreen_) return headless_.AskPdfPassword(fileName, proposed);
    // The wait window stays on top of everything: out of the dialog's way while it is open.
    const bool waiting = wait_ && wait_->isVisible();
    if (waiting) wait_->hide();
    std::optional<std::string> password = TPdfPasswordDialog::Ask(fileName, proposed);
    if (waiting) wait_->show();
    return password;
}

void TQtEngineHost::ProcessEvents() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

void TQtEngineHost::ShowError(const std::string& message, const std::exception* error) {
    if (!onScreen_) return headless_.ShowError(message, error);
    std::string text = message;
    if (error != nullptr) text += "\r\n\r\n" + DescribeException(*error);
    Box(QMessageBox::Critical, "Chyba", text);
}

}  // namespace sg
