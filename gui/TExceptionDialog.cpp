/*
 * Builds an error report for a caught exception, writes it to the log and shows it. The steps run
 * in a fixed order. BuildReport sets the message, the exception class and, if asked, the focused
 * widget chain. CreateDetails adds system, processor, screen and call stack into details_.
 * WriteLog then appends message plus details to the log file, and only after that is the dialog
 * run modally. ReportText joins these parts into the one text that Ctrl+C copies and SendMail
 * places in a mailto link. A function-local flag marks an open report, so a nested exception falls
 * back to a plain message.
 */
#include "gui/TExceptionDialog.h"

#include "base/Ansi.h"
#include "base/ProgramInfo.h"
#include "base/SpoolgateError.h"
#include "gui/GCustomValidateException.h"
#include "gui/GDialogs.h"
#include "gui/IUiServices.h"
#include "gui/QtText.h"
#include "gui/TSimpleExceptionLog.h"
#include "gui/UiBasics.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include <sys/utsname.h>

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <typeinfo>

namespace sg {

namespace {

// Shared by ShowExceptionReport and HandleApplicationException; as a function-local static it is
// initialised on its first call.
bool& ReportOpen() {
    static bool open = false;
    return open;
}

std::string ClassNameOf(const std::exception& error) {
    // Own errors name themselves. Others get the demangled RTTI name, e.g. std::runtime_error
    // instead of St13runtime_error, and the raw name when demangling fails (status not 0).
    if (auto* own = dynamic_cast<const SpoolgateError*>(&error)) return own->ClassName();
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(typeid(error).name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? name.get() : typeid(error).name();
}

std::string Separator() {
    // A line of ReportMaxColumns separator characters ending in CRLF, placed between the report's
    // sections.
    return std::string(TExceptionDialog::ReportMaxColumns, TExceptionDialog::ReportSeparatorChar) + "\r\n";
}

// Turns every line break into CRLF: "a\nb\rc\r\nd" becomes "a\r\nb\r\nc\r\nd". The \r of a \r\n
// pair is skipped, so the pair yields only one CRLF.
std::string WithCrLf(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (text[i] == '\n' || text[i] == '\r') {
            out += "\r\n";
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string ProcessorName() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        // rfind with position 0 is a prefix test, and the first matching line wins. The value
        // starts two characters after the colon, so "model name : X" gives "X".
        if (line.rfind("model name", 0) == 0) {
            const size_t colon = line.find(':');
            if (colon != std::string::npos) return line.substr(colon + 2);
        }
    }
    // Returned when the file cannot be read or has no model name line.
    return "?";
}

}  // namespace

// Puts the icon and message on top with the buttons on the right, and the details below a rule.
// DetailsBtn stays disabled until CreateDetails has filled the details.
TExceptionDialog::TExceptionDialog(const std::string& logFile) : QDialog(nullptr), logFile_(logFile) {
    setObjectName(QStringLiteral("ExceptionDialog"));
    setWindowTitle(ToQString(ApplicationTitle() + " - chyba v aplikaci"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setMinimumWidth(200);

    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    TextLabel = new QPlainTextEdit(this);
    TextLabel->setObjectName(QStringLiteral("TextLabel"));
    TextLabel->setReadOnly(true);
    TextLabel->setFrameShape(QFrame::NoFrame);
    TextLabel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TextLabel->setToolTip(QStringLiteral("Use Ctrl+C to copy the report to the clipboard"));
    // The read-only text takes the window background, so it looks like a label but can still be
    // selected.
    QPalette palette = TextLabel->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    TextLabel->setPalette(palette);

    OkBtn = new QPushButton(QStringLiteral("&OK"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setDefault(true);
    SendBtn = new QPushButton(ToQString(Utf8ToAnsi("&Odešli mail")), this);
    SendBtn->setObjectName(QStringLiteral("SendBtn"));
    SendBtn->setToolTip(ToQString(Utf8ToAnsi("Odešle mail dodavateli")));
    DetailsBtn = new QPushButton(QStringLiteral("&Detaily >>"), this);
    DetailsBtn->setObjectName(QStringLiteral("DetailsBtn"));
    DetailsBtn->setEnabled(false);
    auto* bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    DetailsMemo = new QPlainTextEdit(this);
    DetailsMemo->setObjectName(QStringLiteral("DetailsMemo"));
    DetailsMemo->setReadOnly(true);
    DetailsMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    DetailsMemo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addSpacing(15);
    top->addWidget(TextLabel, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OkBtn);
    buttons->addWidget(SendBtn);
    buttons->addWidget(DetailsBtn);
    buttons->addStretch();
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(bevel);
    layout->addWidget(DetailsMemo, 1);

    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(SendBtn, &QPushButton::clicked, this, [this] { SendMail(); });
    connect(DetailsBtn, &QPushButton::clicked, this, [this] { SetDetailsShown(!DetailsShown()); });
    // SetDetailsShown(false) hides the details and sets the height to 160, so the dialog opens
    // compact.
    resize(415, 255);
    SetDetailsShown(false);
}

namespace {

// The calls that led to the report, innermost first, with C++ names readable where the program
// exports them. Taken where the report is made: the handler that caught the exception.
std::string CallStack() {
    // At most 48 frames are taken. backtrace fills the innermost first, so a deeper stack loses
    // its outer end.
    void* frames[48];
    const int count = ::backtrace(frames, 48);
    std::unique_ptr<char*, void (*)(void*)> symbols(::backtrace_symbols(frames, count), std::free);
    // backtrace_symbols returns one malloc'd block holding both the pointers and the strings, so
    // one free releases it all. On null the report goes without a stack.
    if (!symbols) return {};
    std::string text = "Call stack:\r\n";
    for (int i = 1; i < count; ++i) {  // without this function itself
        std::string line = symbols.get()[i];
        const size_t open = line.find('(');
        // Lines look like binary(mangled+0x1a) [address], and the name lies between the ( and the
        // +. An empty name, as in binary(+0x1a), is left unchanged.
        const size_t plus = line.find('+', open == std::string::npos ? 0 : open);
        if (open != std::string::npos && plus != std::string::npos && plus > open + 1) {
            int status = 0;
            std::unique_ptr<char, void (*)(void*)> name(
                abi::__cxa_demangle(line.substr(open + 1, plus - open - 1).c_str(), nullptr, nullptr, &status),
                std::free);
            // Example: "app(_ZN2sg3FooEv+0x10) [0x...]" becomes "app(sg::Foo()+0x10) [0x...]".
            if (status == 0 && name) line = line.substr(0, open + 1) + name.get() + line.substr(plus);
        }
        text += "  " + line + "\r\n";
    }
    return text;
}

}  // namespace

void TExceptionDialog::BuildReport(const std::exception& error, const std::string& prefix, bool withActiveControls) {
    std::string message = error.what();
    // A full stop is added when missing, so an empty what() becomes ".".
    if (message.empty() || message.back() != '.') message += '.';
    message_ = WithCrLf(message);
    if (!prefix.empty()) message_ = WithCrLf(prefix) + "\r\n" + message_;
    // The label shows plain line breaks; message_ keeps CRLF for the log and the mail.
    TextLabel->setPlainText(ToQString(message_).remove(QLatin1Char('\r')));
    head_ = "Exception class: " + ClassNameOf(error) + "\r\n" + Separator();
    controls_.clear();
    if (withActiveControls) {
        // The chain runs from the focused widget out to its top-level window, one line each with
        // class name and object name.
        if (QWidget* w = QApplication::focusWidget()) {
            controls_ = "Active Controls hiearchy:\r\n";
            for (; w; w = w->parentWidget())
                controls_ +=
                    std::string(w->metaObject()->className()) + " \"" + FromQString(w->objectName()) + "\"\r\n";
        }
    }
}

// Must follow BuildReport, because it starts from head_ and uses controls_.
void TExceptionDialog::CreateDetails() {
    std::string text = head_;
    utsname uts{};
    ::uname(&uts);
    text += std::string("System   : ") + uts.sysname + " " + uts.release + ", Version: " + uts.version + "\r\n";
    text += "Processor: " + ProcessorName() + ", " + uts.machine + "\r\n";
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize size = screen->size();
        text += "Display  : " + std::to_string(size.width()) + "x" + std::to_string(size.height()) + " pixels, " +
                std::to_string(screen->depth()) + " bpp\r\n";
    }
    text += Separator();
    if (!controls_.empty()) text += controls_ + Separator();
    // The stack is taken here, so its first frames are CreateDetails and the function that built
    // the report, then the handler.
    if (const std::string stack = CallStack(); !stack.empty()) text += stack + Separator();
    details_ = text;
    DetailsMemo->setPlainText(ToQString(details_).remove(QLatin1Char('\r')));
    DetailsBtn->setEnabled(true);
    OkBtn->setEnabled(true);
}

void TExceptionDialog::WriteLog() {
    TSimpleExceptionLog log(logFile_);
    if (!log.WriteStamp(ReportMaxColumns)) return;  // no log: the report is still shown
    log.Write(ReportText());
    log.Close();
}

std::string TExceptionDialog::ReportText() const {
    std::string text = message_;
    // Ensures one line end after the message, then a blank line before the details: both "Bad."
    // and "Bad.\r\n" give "Bad.\r\n\r\n" followed by the details.
    if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0) text += "\r\n";
    return text + "\r\n" + details_;
}

bool TExceptionDialog::DetailsShown() const { return detailsShown_; }

void TExceptionDialog::SetDetailsShown(bool shown) {
    detailsShown_ = shown;
    DetailsMemo->setVisible(shown);
    DetailsBtn->setText(shown ? QStringLiteral("<< &Detaily") : QStringLiteral("&Detaily >>"));
    // Only the height changes; the width the user set is kept.
    resize(width(), shown ? 420 : 160);
}

void TExceptionDialog::keyPressEvent(QKeyEvent* event) {
    // Only Ctrl alone matches, so Ctrl+Shift+C goes to the base class. The whole report is copied,
    // not a selection.
    if (event->key() == Qt::Key_C && event->modifiers() == Qt::ControlModifier) {
        QGuiApplication::clipboard()->setText(ToQString(ReportText()));
        UiServices().Beep(MB_OK);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TExceptionDialog::SendMail() {
    // Only a compose window of the user's mail program: the user sees what goes out, and sends it.
    QUrl url(QStringLiteral("mailto:") + QString::fromLatin1(SupportAddress));
    // Subject and body are percent-encoded before being joined into the query, so & or = in the
    // report cannot split it into further fields. The body is first passed through MaskSecrets.
    const QString subject = ToQString(Utf8ToAnsi("Hlášení chyby z aplikace ") + ProgramName());
    const QString body = ToQString(MaskSecrets(ReportText()));
    url.setQuery(QStringLiteral("subject=") + QString::fromUtf8(QUrl::toPercentEncoding(subject)) +
                 QStringLiteral("&body=") + QString::fromUtf8(QUrl::toPercentEncoding(body)));
    UiServices().OpenUrl(FromQString(url.toString(QUrl::FullyEncoded)));
}

void TExceptionDialog::ShowExceptionReport(const std::exception& error, const std::string& prefix,
                                           const std::string& logFile) {
    // The report is built, detailed and logged before the dialog is shown, so the log holds it
    // even if showing fails.
    TExceptionDialog dialog(logFile);
    dialog.BuildReport(error, prefix, true);
    dialog.CreateDetails();
    dialog.WriteLog();
    UiServices().Beep(MB_ICONHAND);
    // While it is open, a further exception goes to the plain message box, not to a second report.
    const bool wasOpen = ReportOpen();
    ReportOpen() = true;
    // The earlier flag value is restored on both the normal and the throwing path, so an inner
    // call does not clear the flag of an outer open report.
    try {
        UiServices().ExecModal(dialog, FromQString(dialog.windowTitle()) + ": " + dialog.message_, QDialog::Accepted);
    } catch (...) {
        ReportOpen() = wasOpen;
        throw;
    }
    ReportOpen() = wasOpen;
}

void TExceptionDialog::LogExceptionReport(const std::string& prefix, const std::exception& error,
                                          const std::string& logFile) {
    // Logs the report only: no dialog run, no beep and no focused widget chain. The prefix is put
    // before the message here, not through BuildReport.
    TExceptionDialog dialog(logFile);
    dialog.BuildReport(error, "", false);
    dialog.message_ = WithCrLf(prefix) + "\r\n" + dialog.message_;
    dialog.CreateDetails();
    dialog.WriteLog();
}

void HandleApplicationException(const std::exception& error) {
    // Validation refusals are expected messages rather than faults: ExclMsgDlg gets their text and
    // no report is made.
    if (dynamic_cast<const GCustomValidateException*>(&error)) return ExclMsgDlg(error.what());
    // While a report is open, a further exception only shows its text, so reports do not stack.
    if (ReportOpen()) return UiServices().ShowMessage(error.what());
    try {
        TExceptionDialog::ShowExceptionReport(error);
    } catch (...) {
        // Reporting must not fail the program that reports.
    }
}

}  // namespace sg
