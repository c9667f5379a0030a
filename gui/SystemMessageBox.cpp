/*
 * Decides whether dialogs can reach a screen and, when they cannot, writes each message as one
 * line on standard error instead. PrepareQtPlatform only sets the environment that Qt reads at
 * startup, so it must run before the application object is created. HasDisplay asks the running
 * GUI application for its platform, and reads the environment when there is none. ShowMessageBox
 * and AskYesNo need both a display and a widget application; otherwise they print, and AskYesNo
 * returns the default answer.
 */
#include "gui/SystemMessageBox.h"

#include "base/Ansi.h"
#include "gui/QtText.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sg {

namespace {

bool EnvSet(const char* name) {
    const char* value = std::getenv(name);
    // An empty value counts as unset, so DISPLAY= with nothing after it is no display.
    return value && *value;
}

bool OffscreenRequested() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    return platform && (std::strcmp(platform, "offscreen") == 0 || std::strcmp(platform, "minimal") == 0);
}

void WriteOut(const std::string& caption, const std::string& text, const char* answer) {
    // Example: caption "Save", text "Done" and answer "Ano" give the line "Save: Done [Ano]".
    std::string line = AnsiToUtf8(caption) + ": " + AnsiToUtf8(text);
    if (answer) line += std::string(" [") + answer + "]";
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

QMessageBox::Icon IconOf(TMessageIcon icon) {
    switch (icon) {
    case TMessageIcon::Information:
        return QMessageBox::Information;
    case TMessageIcon::Warning:
        return QMessageBox::Warning;
    case TMessageIcon::Error:
        return QMessageBox::Critical;
    case TMessageIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

void PrepareQtPlatform() {
    // A platform the user chose in QT_QPA_PLATFORM is kept, even when there is no display.
    if (!EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY") && !EnvSet("QT_QPA_PLATFORM")) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
}

bool HasDisplay() {
    // Once a GUI application exists, the platform Qt actually loaded decides, whatever the
    // environment says.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const QString platform = QGuiApplication::platformName();
        return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
    }
    return (EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY")) && !OffscreenRequested();
}

void ShowMessageBox(const std::string& caption, const std::string& text, TMessageIcon icon) {
    // A QGuiApplication alone is not enough, because QMessageBox is a widget and needs a
    // QApplication.
    if (!HasDisplay() || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
        WriteOut(caption, text, nullptr);
        return;
    }
    QMessageBox box(IconOf(icon), ToQString(caption), ToQString(text), QMessageBox::Ok);
    box.exec();
}

bool AskYesNo(const std::string& caption, const std::string& text, bool defaultAnswer) {
    if (!HasDisplay() || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
        WriteOut(caption, text, defaultAnswer ? "Ano" : "Ne");
        return defaultAnswer;
    }
    QMessageBox box(QMessageBox::Question, ToQString(caption), ToQString(text));
    QPushButton* yes = box.addButton(QStringLiteral("Ano"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("Ne"), QMessageBox::NoRole);
    box.setDefaultButton(defaultAnswer ? yes : no);
    box.exec();
    // Every outcome except a click on the yes button returns false.
    return box.clickedButton() == yes;
}

}  // namespace sg
