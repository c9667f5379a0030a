#include "gui/ScreenFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace sg {

namespace {

const char* const kFrameWatchName = "sgFrameWatch";

// What the frame adds on each side; nothing while the window is not framed.
QMargins FrameOf(const QWidget& window) {
    const QRect inner = window.geometry();
    const QRect outer = window.frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

bool LeftToTheWindowManager(const QWidget& window) {
    return !KeptOnScreen(window) ||
           (window.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
}

void FitNow(QWidget& window) {
    if (LeftToTheWindowManager(window)) return;
    const QRect place = FitOnScreen(window, window.geometry());
    if (place != window.geometry()) window.setGeometry(place);
}

// Waits for the window manager to frame the window (its frame then shows in the window's frame
// geometry) and fits the window once more; goes when that is done or the window hides.
class TFrameWatch : public QObject {
public:
    explicit TFrameWatch(QWidget& window) : QObject(&window), window_(&window) {
        setObjectName(QLatin1String(kFrameWatchName));
        window.installEventFilter(this);
        WatchHandle();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (done_ || !window_) return QObject::eventFilter(watched, event);
        switch (event->type()) {
        case QEvent::Hide:
            if (watched == window_) Finish();
            break;
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Expose:
        case QEvent::WindowActivate:
            WatchHandle();
            if (!FrameOf(*window_).isNull()) {
                // Fitted after the window system's events of the framing have been taken in, so
                // that the window's geometry is the one the window manager gave it.
                done_ = true;
                setObjectName(QString());
                QTimer::singleShot(0, this, [this] {
                    if (window_ && window_->isVisible()) FitNow(*window_);
                    Finish();
                });
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // The native window sees the framing first (the widget may hear of it only later).
    void WatchHandle() {
        if (handle_ || !window_) return;
        handle_ = window_->windowHandle();
        if (handle_) handle_->installEventFilter(this);
    }

    void Finish() {
        done_ = true;
        setObjectName(QString());
        deleteLater();
    }

    QPointer<QWidget> window_;
    QPointer<QWindow> handle_;
    bool done_ = false;
};

}  // namespace

bool KeptOnScreen(const QWidget& window) {
    if (!window.isWindow()) return false;
    const Qt::WindowType type = window.windowType();
    if (type != Qt::Window && type != Qt::Dialog) return false;
    // Unmanaged: the tray icon's window is one (Qt's own), docked into the tray's slot.
    if (window.windowFlags().testFlag(Qt::BypassWindowManagerHint) || window.inherits("QSystemTrayIconSys"))
        return false;
    // Inside another window: its place is in that window, not on the screen.
    const QWindow* handle = window.windowHandle();
    return handle == nullptr || handle->parent() == nullptr;
}

QRect FitIntoArea(QRect inner, const QMargins& frame, const QRect& area, const QSize& minimum) {
    const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    inner.setSize(inner.size().boundedTo(area.size() - frameSize).expandedTo(minimum));
    QRect outer = inner.marginsAdded(frame);
    // A place wholly beside the area (a screen since removed) comes to the area's centre.
    if (!outer.intersects(area)) outer.moveCenter(area.center());
    // A window that reaches beyond an edge comes in so far that a strip of the screen stays beside
    // it, where the area has room for one: its edge on the screen's edge looks cut off.
    const int marginX = std::clamp((area.width() - outer.width()) / 2, 0, kEdgeMargin);
    const int marginY = std::clamp((area.height() - outer.height()) / 2, 0, kEdgeMargin);
    if (outer.right() > area.right()) outer.moveRight(area.right() - marginX);
    if (outer.bottom() > area.bottom()) outer.moveBottom(area.bottom() - marginY);
    if (outer.left() < area.left()) outer.moveLeft(area.left() + marginX);
    if (outer.top() < area.top()) outer.moveTop(area.top() + marginY);
    return outer.marginsRemoved(frame);
}

QRect FitOnScreen(const QWidget& window, const QRect& inner) {
    QScreen* screen = QGuiApplication::screenAt(inner.center());
    if (screen == nullptr) screen = window.screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return inner;
    return FitIntoArea(inner, FrameOf(window), screen->availableGeometry(), window.minimumSize());
}

void KeepOnScreen(QWidget& window) {
    if (LeftToTheWindowManager(window)) return;
    FitNow(window);
    if (!FrameOf(window).isNull() || window.windowFlags().testFlag(Qt::FramelessWindowHint)) return;
    if (window.findChild<QObject*>(QLatin1String(kFrameWatchName), Qt::FindDirectChildrenOnly)) return;
    new TFrameWatch(window);
}

}  // namespace sg
