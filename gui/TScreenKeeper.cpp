#include "gui/TScreenKeeper.h"

#include "gui/ScreenFit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace sg {

namespace {

const char* const kFitPending = "sgScreenFitPending";

}  // namespace

TScreenKeeper::TScreenKeeper(QObject* parent) : QObject(parent) {
    if (QCoreApplication* application = QCoreApplication::instance()) application->installEventFilter(this);
}

bool TScreenKeeper::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type != QEvent::Show && type != QEvent::Resize) || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto* window = static_cast<QWidget*>(watched);
    if (!KeptOnScreen(*window) || (type == QEvent::Resize && !window->isVisible()) ||
        window->property(kFitPending).toBool())
        return QObject::eventFilter(watched, event);
    // After the window's own handling: a dialog places itself when it is shown (centred on its
    // owner, a stored place), and one size change may follow another.
    window->setProperty(kFitPending, true);
    QTimer::singleShot(0, window, [guard = QPointer<QWidget>(window)] {
        if (!guard) return;
        guard->setProperty(kFitPending, false);
        if (guard->isVisible()) KeepOnScreen(*guard);
    });
    return QObject::eventFilter(watched, event);
}

}  // namespace sg
