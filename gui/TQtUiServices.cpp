#include "gui/TQtUiServices.h"

#include "base/process/DisplayEnvironment.h"
#include "base/text/Ansi.h"
#include "base/text/ShownText.h"
#include "gui/FileDialogFit.h"
#include "gui/QtText.h"
#include "gui/UiBasics.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace sg {

namespace {

void WriteOut(const std::string& text) {
    // A name of another user's choosing in it is shown, not obeyed by the terminal.
    std::fprintf(stderr, "%s\n", AnsiToUtf8(EscapeControlsKeepingLines(text)).c_str());
    std::fflush(stderr);
}

IUiServices*& Installed() {
    static IUiServices* services = nullptr;
    return services;
}

QtMessageHandler& PreviousMessageHandler() {
    static QtMessageHandler previous = nullptr;
    return previous;
}

}  // namespace

// Qt's own messages, less what nobody could act on: its note that XDG_RUNTIME_DIR is not set
// (root in a console, a service), which it would write on every start while the programs choose
// the folder where they meet themselves (RuntimeFolder.h) and report it only when that fails; and,
// without a display, the platform's notes for each window it shows that it cannot stack or size it.
void QuietHeadlessPlatformMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
    if (text.startsWith(QLatin1String("This plugin does not support")) && !HasDisplay()) return;
    if (QtMessageHandler previous = PreviousMessageHandler()) return previous(type, context, text);
    const QByteArray line = qFormatLogMessage(type, context, text).toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
}

void PrepareQtPlatform() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!DisplayNamed() && !(platform && *platform)) { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
    static const bool installed = [] {
        PreviousMessageHandler() = qInstallMessageHandler(QuietHeadlessPlatformMessages);
        return true;
    }();
    (void)installed;
}

bool HasDisplay() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const QString platform = QGuiApplication::platformName();
        return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
    }
    return DisplayInEnvironment();
}

IUiServices& UiServices() {
    if (Installed()) return *Installed();
    static TQtUiServices services;
    return services;
}

IUiServices* SetUiServices(IUiServices* services) {
    IUiServices* previous = Installed();
    Installed() = services;
    return previous;
}

TQtUiServices::TQtUiServices(std::optional<bool> onScreen) : onScreen_(onScreen) {}

bool TQtUiServices::OnScreen() const {
    return onScreen_.value_or(HasDisplay()) && qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

int TQtUiServices::ExecModal(QDialog& dialog, const std::string& headlessText, int headlessResult) {
    if (!OnScreen()) {
        if (!headlessText.empty()) WriteOut(headlessText);
        return headlessResult;
    }
    return dialog.exec();
}

void TQtUiServices::ShowMessage(const std::string& text) {
    if (!OnScreen()) return WriteOut(ApplicationTitle() + ": " + text);
    PlainMessageBox(text)->exec();
}

std::unique_ptr<QMessageBox> PlainMessageBox(const std::string& text) {
    // As the program's other message windows: an icon of the kind, and a button of text alone
    // (the desktop's standard OK button would carry a picture).
    auto box = std::make_unique<QMessageBox>(QMessageBox::Information, ToQString(ApplicationTitle()), ToQString(text),
                                             QMessageBox::NoButton);
    box->setTextFormat(Qt::PlainText);
    QPushButton* ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box->setDefaultButton(ok);
    box->setEscapeButton(ok);
    return box;
}

bool TQtUiServices::AskOkCancel(const std::string& caption, const std::string& text, QWidget* parent) {
    if (!OnScreen()) {
        WriteOut(caption + ": " + text + " [Storno]");
        return false;
    }
    QMessageBox box(QMessageBox::Question, ToQString(caption), ToQString(text), QMessageBox::NoButton, parent);
    // A question of a window that stays on top would open behind it.
    if (parent && (parent->window()->windowFlags() & Qt::WindowStaysOnTopHint))
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.setTextFormat(Qt::PlainText);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(ToQString(Utf8ToAnsi("Storno")), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() != cancel && box.clickedButton() != nullptr;
}

void TQtUiServices::Beep(int) {
    // One bell for every kind: the desktop has no distinct sounds to offer through Qt.
    if (OnScreen()) QApplication::beep();
}

bool IsOpenableUrl(const std::string& url) {
    const QUrl parsed(QString::fromUtf8(url.c_str()), QUrl::StrictMode);
    if (!parsed.isValid()) return false;
    const QString scheme = parsed.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp") ||
           scheme == QLatin1String("mailto");
}

bool TQtUiServices::OpenUrl(const std::string& url) {
    const std::string utf8 = AnsiToUtf8(url);
    if (!IsOpenableUrl(utf8)) return false;
    return QDesktopServices::openUrl(QUrl(QString::fromUtf8(utf8.c_str())));
}

std::optional<QStringList> TQtUiServices::RunFileDialog(const TFileDialogRequest& request) {
    if (!OnScreen()) return std::nullopt;
    QWidget* owner = request.Owner ? request.Owner->window() : nullptr;
    QFileDialog dialog(owner, ToQString(request.Title), ToQString(request.InitialDir),
                       CaseBlindFilter(ToQString(request.Filter)));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.ConfirmOverwrite);
    switch (request.Kind) {
    case TFileDialogRequest::TKind::Open:
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case TFileDialogRequest::TKind::OpenMany:
        dialog.setFileMode(QFileDialog::ExistingFiles);
        break;
    case TFileDialogRequest::TKind::Save:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        break;
    case TFileDialogRequest::TKind::Folder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    if (!request.DefaultSuffix.empty()) dialog.setDefaultSuffix(ToQString(request.DefaultSuffix));
    if (!request.FileName.empty()) dialog.selectFile(ToQString(request.FileName));
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen) FitFileDialog(dialog, screen->availableGeometry());
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.selectedFiles();
}

std::int64_t TQtUiServices::NowMs() {
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

void TQtUiServices::ProcessEvents() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

}  // namespace sg
