#include "gui/dialogs/TExceptionDialog.h"

#include "base/ErrorDetail.h"
#include "base/Format.h"
#include "base/SpoolgateError.h"
#include "base/process/ProgramInfo.h"
#include "base/text/Ansi.h"
#include "gui/IUiServices.h"
#include "gui/QtText.h"
#include "gui/UiBasics.h"
#include "gui/dialogs/GCustomValidateException.h"
#include "gui/dialogs/GDialogs.h"
#include "gui/dialogs/TSimpleExceptionLog.h"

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

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <typeinfo>

namespace sg {

namespace {

bool& ReportOpen() {
    static bool open = false;
    return open;
}

std::string ClassNameOf(const std::exception& error) {
    if (auto* own = dynamic_cast<const SpoolgateError*>(&error)) return own->ClassName();
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(typeid(error).name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? name.get() : typeid(error).name();
}

// Our own failures are the expected kinds, each with a message that says what went wrong (a
// scheduler that is not running, a folder that cannot be written): where in the code it was
// raised is no news. Anything else (no memory, a broken assumption of the code, an exception of
// unknown kind) is a fault of the program, whose report needs the calls that led to it.
bool Unexpected(const std::exception& error) { return dynamic_cast<const SpoolgateError*>(&error) == nullptr; }

std::string Separator() {
    return std::string(TExceptionDialog::ReportMaxColumns, TExceptionDialog::ReportSeparatorChar) + "\r\n";
}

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

// The value of the first "key : value" line of /proc/cpuinfo with that key, "" when none.
std::string CpuInfo(const std::string& key) {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
        if (name != key) continue;
        const size_t value = line.find_first_not_of(' ', colon + 1);
        return value == std::string::npos ? std::string() : line.substr(value);
    }
    return {};
}

// The system's name as it calls itself ("Debian GNU/Linux 12 (bookworm)"), else the kernel's.
std::string OsName(const utsname& uts) {
    std::ifstream release("/etc/os-release");
    std::string line;
    while (std::getline(release, line)) {
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        std::string name = line.substr(12);
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
        if (!name.empty()) return name;
    }
    return uts.sysname;
}

// "System   :", "Processor:" and "Display  :" lines. The kernel's release "6.1.76-amd64" gives the
// version 6.1 and the build 76; its version text stands where a service pack would.
std::string SystemLines() {
    utsname uts{};
    ::uname(&uts);
    int major = 0, minor = 0, build = 0;
    std::sscanf(uts.release, "%d.%d.%d", &major, &minor, &build);
    std::string text = Format("System   : %s %s, Version: %d.%d, Build: %X, \"%s\"\r\n", OsName(uts),
                              std::string(uts.sysname), major, minor, build, std::string(uts.version));
    std::string vendor = CpuInfo("vendor_id");
    if (vendor.empty()) vendor = uts.machine;
    std::string name = CpuInfo("model name");
    if (name.empty()) name = uts.machine;
    const int mhz = static_cast<int>(std::lround(std::atof(CpuInfo("cpu MHz").c_str())));
    const std::string flags = " " + CpuInfo("flags") + " ";
    const bool mmx = flags.find(" mmx ") != std::string::npos;
    text +=
        Format("Processor: %s, %s, %d MHz %s%s\r\n", vendor, name, mhz, std::string(mmx ? "MMX" : ""), std::string());
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize size = screen->size();
        text += Format("Display  : %dx%d pixels, %d bpp\r\n", size.width(), size.height(), screen->depth());
    }
    return text;
}

}  // namespace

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
    resize(415, 255);
    SetDetailsShown(false);
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

namespace {

// The calls that led here, innermost first, without the innermost skip frames (those of the
// report itself); C++ names readable where the program exports them.
[[gnu::noinline]] std::vector<std::string> CallStack(int skip, void*& innermost) {
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    const int first = std::min(count, skip + 1);  // without this function itself
    innermost = first < count ? frames[first] : nullptr;
    std::unique_ptr<char*, void (*)(void*)> symbols(::backtrace_symbols(frames, count), std::free);
    std::vector<std::string> lines;
    if (!symbols) return lines;
    for (int i = first; i < count; ++i) {
        std::string line = symbols.get()[i];
        const size_t open = line.find('(');
        const size_t plus = line.find('+', open == std::string::npos ? 0 : open);
        if (open != std::string::npos && plus != std::string::npos && plus > open + 1) {
            int status = 0;
            std::unique_ptr<char, void (*)(void*)> name(
                abi::__cxa_demangle(line.substr(open + 1, plus - open - 1).c_str(), nullptr, nullptr, &status),
                std::free);
            if (status == 0 && name) line = line.substr(0, open + 1) + name.get() + line.substr(plus);
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

[[gnu::noinline]] void TExceptionDialog::BuildReport(const std::exception& error, const std::string& prefix,
                                                     bool withActiveControls, int reportFrames) {
    // C++ keeps no record of where an exception was raised: the stack and the address are those
    // of the code that handed it to the report, the nearest place to it that is known.
    void* address = nullptr;
    const std::vector<std::string> frames = CallStack(1 + reportFrames, address);
    stack_.clear();
    if (!frames.empty() && Unexpected(error)) {
        stack_ = "Stack list, generated " + StampDateTime() + "\r\n";
        for (const std::string& frame : frames) stack_ += "  " + frame + "\r\n";
    }
    // Below a prefix the exception's text only where it adds to it: each thing is said once.
    std::string message = prefix.empty() ? std::string(error.what()) : ExceptionDetail(prefix, error.what());
    const bool prefixSaysAll = !prefix.empty() && message.empty();
    if (!prefixSaysAll && (message.empty() || message.back() != '.')) message += '.';
    message_ = WithCrLf(message);
    if (!prefix.empty()) message_ = WithCrLf(prefix) + (message_.empty() ? "" : "\r\n" + message_);
    TextLabel->setPlainText(ToQString(message_).remove(QLatin1Char('\r')));
    head_ = "Exception class: " + ClassNameOf(error) + "\r\n" + Format("Exception address: %p", address) + "\r\n" +
            Separator();
    controls_.clear();
    if (withActiveControls) {
        if (QWidget* w = QApplication::focusWidget()) {
            controls_ = "Active Controls hiearchy:\r\n";
            for (; w; w = w->parentWidget())
                controls_ +=
                    std::string(w->metaObject()->className()) + " \"" + FromQString(w->objectName()) + "\"\r\n";
        }
    }
}

void TExceptionDialog::CreateDetails() {
    // The blocks in their order, each closed by a separator line: the stack, the system, the
    // active controls.
    std::string text = head_;
    if (!stack_.empty()) text += stack_ + Separator();
    text += SystemLines() + Separator();
    if (!controls_.empty()) text += controls_ + Separator();
    details_ = text;
    DetailsMemo->setPlainText(ToQString(details_).remove(QLatin1Char('\r')));
    DetailsBtn->setEnabled(true);
    OkBtn->setEnabled(true);
    // On OK: Enter closes the report, Ctrl+C copies it.
    OkBtn->setFocus(Qt::OtherFocusReason);
}

void TExceptionDialog::WriteLog() {
    TSimpleExceptionLog log(logFile_);
    if (!log.WriteStamp(ReportMaxColumns)) return;  // no log: the report is still shown
    log.Write(ReportText());
    log.Close();
}

std::string TExceptionDialog::ReportText() const {
    std::string text = message_;
    if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0) text += "\r\n";
    return text + "\r\n" + details_;
}

bool TExceptionDialog::DetailsShown() const { return detailsShown_; }

void TExceptionDialog::SetDetailsShown(bool shown) {
    detailsShown_ = shown;
    DetailsMemo->setVisible(shown);
    DetailsBtn->setText(shown ? QStringLiteral("<< &Detaily") : QStringLiteral("&Detaily >>"));
    resize(width(), shown ? 420 : 160);
}

bool TExceptionDialog::eventFilter(QObject* watched, QEvent* event) {
    // Ctrl+C copies the report wherever the focus is, also in the texts that would copy only
    // their selection.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_C && key->modifiers() == Qt::ControlModifier) {
            if (event->type() == QEvent::KeyPress) CopyReport();
            event->accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TExceptionDialog::CopyReport() {
    QGuiApplication::clipboard()->setText(ToQString(ReportText()));
    UiServices().Beep(MB_OK);
}

void TExceptionDialog::SendMail() {
    // Only a compose window of the user's mail program: the user sees what goes out, and sends it.
    QUrl url(QStringLiteral("mailto:") + QString::fromLatin1(SupportAddress));
    const QString subject = ToQString(Utf8ToAnsi("Hlášení chyby z aplikace ") + ProgramName());
    const QString body = ToQString(MaskSecrets(ReportText()));
    url.setQuery(QStringLiteral("subject=") + QString::fromUtf8(QUrl::toPercentEncoding(subject)) +
                 QStringLiteral("&body=") + QString::fromUtf8(QUrl::toPercentEncoding(body)));
    UiServices().OpenUrl(FromQString(url.toString(QUrl::FullyEncoded)));
}

[[gnu::noinline]] void TExceptionDialog::ShowExceptionReport(const std::exception& error, const std::string& prefix,
                                                             const std::string& logFile) {
    TExceptionDialog dialog(logFile);
    dialog.BuildReport(error, prefix, true, 1);
    dialog.CreateDetails();
    dialog.WriteLog();
    UiServices().Beep(MB_ICONHAND);
    // While it is open, a further exception goes to the plain message box, not to a second report.
    const bool wasOpen = ReportOpen();
    ReportOpen() = true;
    try {
        UiServices().ExecModal(dialog, FromQString(dialog.windowTitle()) + ": " + dialog.message_, QDialog::Accepted);
    } catch (...) {
        ReportOpen() = wasOpen;
        throw;
    }
    ReportOpen() = wasOpen;
}

[[gnu::noinline]] void TExceptionDialog::LogExceptionReport(const std::string& prefix, const std::exception& error,
                                                            const std::string& logFile) {
    TExceptionDialog dialog(logFile);
    dialog.BuildReport(error, prefix, false, 1);
    if (prefix.empty()) dialog.message_ = "\r\n" + dialog.message_;  // an empty prefix has its line too
    dialog.CreateDetails();
    dialog.WriteLog();
}

void HandleApplicationException(const std::exception& error) {
    if (dynamic_cast<const GCustomValidateException*>(&error)) return ExclMsgDlg(error.what());
    if (ReportOpen()) return UiServices().ShowMessage(error.what());
    try {
        TExceptionDialog::ShowExceptionReport(error);
    } catch (...) {
        // Reporting must not fail the program that reports.
    }
}

}  // namespace sg
