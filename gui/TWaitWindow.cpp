/*
 * Shows a frameless, always-on-top tool window with one centred label, and repaints it at once on
 * each ShowText so that it appears before a long job blocks the event loop; Text reads the label
 * back as a byte string.
 */
#include "gui/TWaitWindow.h"

#include "base/Ansi.h"
#include "gui/QtText.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace sg {

TWaitWindow::TWaitWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), label_(new QLabel(this)) {
    setObjectName(QStringLiteral("WaitWindow"));
    setWindowTitle(ToQString(Utf8ToAnsi("Čekejte prosím...")));
    // Showing it does not take the focus from the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    label_->setObjectName(QStringLiteral("waitText"));
    label_->setAlignment(Qt::AlignCenter);
    label_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    label_->setMargin(16);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label_);
}

void TWaitWindow::ShowText(const std::string& text) {
    // Carriage returns are dropped so that CR LF texts break lines only once, and adjustSize fits
    // the window to the new text before it is shown.
    label_->setText(ToQString(text.empty() ? Utf8ToAnsi("Čekejte prosím...") : text).remove(QLatin1Char('\r')));
    adjustSize();
    show();
    raise();
    // Paint now; the job that follows will not let the event loop run for a while.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

std::string TWaitWindow::Text() const { return FromQString(label_->text()); }

}  // namespace sg
