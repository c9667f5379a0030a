/*
 * One floating, frameless, always-on-top "please wait" window shared by the whole program.
 * ShowWaitForm creates it on first use, sets its text and paints it at once. HideWaitForm deletes
 * it, and Instance returns it or null. It ignores close requests, so only HideWaitForm ends it.
 */
#include "gui/dialogs/TWaitForm.h"

#include "base/text/Ansi.h"
#include "base/text/GStrUtils.h"
#include "gui/QtText.h"
#include "gui/UiBasics.h"
#include "gui/WindowHelpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace sg {

namespace {

// A QPointer turns null if the window is deleted elsewhere, and ShowWaitForm then builds a new
// one.
QPointer<TWaitForm>& Current() {
    static QPointer<TWaitForm> form;
    return form;
}

// Without autoFillBackground the Window colour would not be painted behind the widget.
void Paint(QWidget* widget, TColor background, TColor text) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, ToQColor(background));
    palette.setColor(QPalette::WindowText, ToQColor(text));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

}  // namespace

TWaitForm::TWaitForm()
    : QWidget(nullptr, FloatingWindowType() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      lblCaption_(new QLabel(this)) {
    setObjectName(QStringLiteral("WaitForm"));
    setWindowTitle(ToQString(Utf8ToAnsi("Čekejte prosím...")));
    // Showing the window does not take the focus from the window doing the work.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(206, 94);
    setWindowOpacity(230.0 / 255.0);
    Paint(this, clBlack, clWhite);

    auto* title = new QLabel(QStringLiteral("Spoolgate"), this);
    title->setObjectName(QStringLiteral("GPanel1"));
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    title->setFixedHeight(25);
    QFont titleFont = font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    Paint(title, 4473924, clWhite);

    lblCaption_->setObjectName(QStringLiteral("lblCaption"));
    lblCaption_->setTextFormat(Qt::PlainText);
    lblCaption_->setAlignment(Qt::AlignCenter);
    lblCaption_->setWordWrap(true);
    QFont captionFont = font();
    captionFont.setBold(true);
    captionFont.setPixelSize(13);
    lblCaption_->setFont(captionFont);
    Paint(lblCaption_, clBlack, 15327623);
    lblCaption_->setText(ToQString(Utf8ToAnsi("Čekejte prosím...")));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(title);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(6, 4, 6, 6);
    body->addWidget(lblCaption_);
    // Stretch 1 gives the caption all the height left under the 25-pixel title.
    layout->addLayout(body, 1);

    // In the middle of the desktop.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // virtualGeometry spans every screen of the desktop, so the window is centred across all
        // screens, not only the primary one.
        const QRect desktop = screen->virtualGeometry();
        move(desktop.center() - QPoint(width() / 2, height() / 2));
    }
}

void TWaitForm::ShowWaitForm(const std::string& text) {
    if (!Current()) Current() = new TWaitForm;
    TWaitForm* form = Current();
    // An empty text, as SEmpty judges it, keeps the caption already shown.
    if (!SEmpty(text)) form->lblCaption_->setText(ToQString(text).remove(QLatin1Char('\r')));
    form->show();
    RaiseWindow(form);
    // Paint now: the work that follows keeps the event loop busy, and a window only just shown
    // is not painted until events run.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    form->repaint();
}

void TWaitForm::HideWaitForm() {
    // The window is deleted at once; with no window shown, deleting null does nothing.
    delete Current().data();
    Current() = nullptr;
}

TWaitForm* TWaitForm::Instance() { return Current().data(); }

std::string TWaitForm::Text() const { return FromQString(lblCaption_->text()); }

// Alt+F4 or the window manager's close does nothing.
void TWaitForm::closeEvent(QCloseEvent* event) { event->ignore(); }

}  // namespace sg
