/*
 * Builds the fixed-size progress window with absolute child geometry and leads every way of
 * stopping into btnStopClick: the default stop button, Esc and the close box. btnStopClick asks
 * the optional question. On confirmation it sets Broken, calls OnBreak, disables the button and
 * marks the title, after which a further stop does nothing.
 */
#include "gui/dialogs/TGFormProg.h"

#include "base/text/Ansi.h"
#include "gui/IUiServices.h"
#include "gui/QtText.h"
#include "gui/WindowHelpers.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace sg {

TGFormProg::TGFormProg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("GFormProg"));
    setWindowFlags(FloatingWindowType() | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setFixedSize(388, 96);
    Label1 = new QLabel(QStringLiteral("Progress"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setGeometry(18, 10, 358, 34);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setGeometry(24, 46, 345, 15);
    lblTimeLeft = new QLabel(ToQString(Utf8ToAnsi("Zbývá:")), this);
    lblTimeLeft->setObjectName(QStringLiteral("lblTimeLeft"));
    lblTimeLeft->setTextFormat(Qt::PlainText);
    lblTimeLeft->setGeometry(8, 74, 150, 18);
    lblTimeLeft->hide();
    btnStop = new QPushButton(ToQString(Utf8ToAnsi("Přerušit")), this);
    btnStop->setObjectName(QStringLiteral("btnStop"));
    btnStop->setDefault(true);
    btnStop->setGeometry(160, 67, 73, 25);
    connect(btnStop, &QPushButton::clicked, this, &TGFormProg::btnStopClick);
}

// Broken makes the handler run its work at most once.
void TGFormProg::btnStopClick() {
    if (Broken) return;
    // The guard counts stopping_ down again on every exit, including a throw from the question or
    // from OnBreak, so Stopping() stays true throughout the question's event loop.
    struct TStopping {
        int& depth;
        explicit TStopping(int& d) : depth(d) { ++depth; }
        ~TStopping() { --depth; }
    } stopping(stopping_);
    // Disabling the window during the question keeps a second click from entering again. A
    // cancelled question leaves Broken false and the work running.
    setEnabled(false);
    const bool confirmed =
        !QuestionOnBreak || UiServices().AskOkCancel(FromQString(windowTitle()), MessageOnBreak, this);
    setEnabled(true);
    if (!confirmed) return;
    Broken = true;
    // A copy: the handler may end the component that set it.
    if (const std::function<void()> onBreak = OnBreak) onBreak();
    btnStop->setEnabled(false);
    setWindowTitle(windowTitle() + ToQString(Utf8ToAnsi(" [Přerušeno]")));
}

void TGFormProg::closeEvent(QCloseEvent* event) {
    // Once Broken, or with the stop button hidden, the close goes ahead; otherwise it is refused
    // and turned into the stop question.
    if (btnStop->isVisible() && !Broken) {
        event->ignore();
        btnStopClick();
        return;
    }
    event->accept();
}

void TGFormProg::keyPressEvent(QKeyEvent* event) {
    // Esc is the stop button (the cancel button of the window), never a silent hide.
    if (event->key() == Qt::Key_Escape) {
        // Esc does nothing once the button is hidden or has been disabled after a stop.
        if (btnStop->isVisible() && btnStop->isEnabled()) btnStop->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace sg
