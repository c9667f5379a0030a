// A Qt plugin that a test loads into one of our real programs to do what a user does with its
// windows: one step after another, each waiting for its window to show, then a click on a button,
// text typed into a field, a key, or the close box. Clicks and keys go in through the window
// system's entry point, as a user's do: a window that a modal window blocks does not get them. The
// program runs its own event loop as it does for a user; the plugin only acts from timers of that
// loop. WindowDriverEnvironment (WindowDriver.h) gives the environment that loads it.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGenericPlugin>
#include <QKeySequence>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <functional>

namespace sg::test {
namespace {

// One step: "<window>/<what>", the window by its object name or its class name; what is
//   close          the close box,
//   gone           nothing: the step waits until no such window shows any more,
//   key:<key>      a key pressed in the window (a QKeySequence name: Esc, Return, ...),
//   <field>=<text> a click into the field of the object name, then the text typed,
//   <button>       a click on the button of the object name, or else of the caption (without "&").
struct TStep {
    QString Window;
    QString What;
};

bool IsWindow(const QWidget& widget, const QString& name) {
    return widget.objectName() == name || QLatin1String(widget.metaObject()->className()) == name;
}

QWidget* FindButton(QWidget& window, const QString& name) {
    if (auto* button = window.findChild<QAbstractButton*>(name)) return button;
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (button->isVisible() && button->text().remove(QLatin1Char('&')) == name) return button;
    }
    return nullptr;
}

// What a user does to see a widget: opens the tab page that holds it and scrolls it into view.
void Uncover(QWidget& widget) {
    for (QWidget* child = &widget; child && !child->isWindow(); child = child->parentWidget()) {
        QWidget* parent = child->parentWidget();
        if (auto* stack = qobject_cast<QStackedWidget*>(parent)) {
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
                tabs->setCurrentWidget(child);
            else
                stack->setCurrentWidget(child);
        }
    }
    for (QWidget* parent = widget.parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(parent)) area->ensureWidgetVisible(&widget);
    }
}

// Whether a user sees the widget and can use it: shown in its window, not wholly covered.
bool OnScreen(const QWidget& widget) {
    return widget.isVisible() && widget.isEnabled() && !widget.visibleRegion().isEmpty();
}

// Then, once the widget shows (a page just opened lays itself out first), a left click in its
// middle, through the window system; ready runs just before it (a click that opens a modal window
// returns only when that closes), then after it.
void Click(QWidget& widget, std::function<void()> ready, std::function<void()> then = {}, int attempts = 100) {
    Uncover(widget);
    if (!OnScreen(widget)) {
        if (attempts == 0) {
            std::fprintf(stderr, "sgwindowdriver: %s does not show\n", qPrintable(widget.objectName()));
            ready();
            return;
        }
        QTimer::singleShot(50, &widget,
                           [&widget, ready = std::move(ready), then = std::move(then), attempts]() mutable {
                               Click(widget, std::move(ready), std::move(then), attempts - 1);
                           });
        return;
    }
    QWidget* window = widget.window();
    ready();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      widget.mapTo(window, widget.rect().center()));
    if (then) then();
}

// The parameter reaches the plugin as Latin-1: the text is ASCII.
void Type(QWindow& window, const QString& text) {
    for (const QChar c : text) QTest::keyClick(&window, c.toLatin1());
}

bool HasFocus(const QWidget& field) {
    const QWidget* focus = QApplication::focusWidget();
    return focus != nullptr && (focus == &field || field.isAncestorOf(focus));
}

// A click into the field, and once the field has the focus (a window the window manager has just
// activated may take it back to its own focus widget), the text typed; then done.
void TypeInto(QPointer<QWidget> field, const QString& text, std::function<void()> done, int attempts = 40) {
    if (!field) return done();
    Click(
        *field, [] {},
        [field, text, done, attempts] {
            if (!field) return done();
            if (!HasFocus(*field)) {
                if (attempts == 0) {
                    std::fprintf(stderr, "sgwindowdriver: %s takes no focus\n", qPrintable(field->objectName()));
                    return done();
                }
                QTimer::singleShot(50, field,
                                   [field, text, done, attempts] { TypeInto(field, text, done, attempts - 1); });
                return;
            }
            // Whatever the field held is replaced, as after selecting it all.
            if (auto* combo = qobject_cast<QComboBox*>(field.data()); combo && combo->lineEdit())
                combo->lineEdit()->selectAll();
            else if (auto* edit = qobject_cast<QLineEdit*>(field.data()))
                edit->selectAll();
            Type(*field->window()->windowHandle(), text);
            done();
        });
}

class WindowDriver : public QObject {
public:
    explicit WindowDriver(QList<TStep> steps) : steps_(std::move(steps)) {
        timer_.setInterval(50);
        connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
        timer_.start();
    }

private:
    // Waits for a visible top-level window of the current step, then acts on it once. The action
    // runs from a timer of its own: a click that opens a modal window returns only when it closes,
    // and meanwhile this poll goes on with the next step.
    void Poll() {
        if (busy_) return;  // the step before is still under way
        if (steps_.isEmpty()) {
            timer_.stop();
            return;
        }
        const TStep step = steps_.front();
        if (step.What == QLatin1String("gone")) {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (IsWindow(*widget, step.Window) && widget->isVisible()) return;
            steps_.pop_front();
            std::fprintf(stderr, "sgwindowdriver: %s/gone\n", qPrintable(step.Window));
            return;
        }
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (!IsWindow(*widget, step.Window) || !widget->isVisible() || !widget->windowHandle()) continue;
            // As a user waits for a window to come up before typing into it: the window manager
            // activates it a moment after it shows, and gives the focus back to its own widget
            // then. A window that a modal one blocks never becomes active: it gets its turn after
            // a while all the same.
            if (!widget->isActiveWindow() && (!shown_.isValid() || shown_.elapsed() < 2000)) {
                if (!shown_.isValid()) shown_.start();
                return;
            }
            shown_.invalidate();
            QPointer<QWidget> window(widget);
            steps_.pop_front();
            std::fprintf(stderr, "sgwindowdriver: %s/%s\n", qPrintable(step.Window), qPrintable(step.What));
            busy_ = true;
            QTimer::singleShot(0, this, [this, window, step] {
                const auto done = [guard = QPointer<WindowDriver>(this)] {
                    if (guard) guard->busy_ = false;
                };
                if (window)
                    Act(*window, step.What, done);
                else
                    done();
            });
            return;
        }
    }

    static void Act(QWidget& window, const QString& what, const std::function<void()>& done) {
        if (what == QLatin1String("close")) {
            // What the window manager does for the close box: a spontaneous close request.
            done();
            window.windowHandle()->close();
            return;
        }
        if (what.startsWith(QLatin1String("key:"))) {
            const QKeySequence key = QKeySequence::fromString(what.mid(4));
            if (key.isEmpty()) {
                std::fprintf(stderr, "sgwindowdriver: no key %s\n", qPrintable(what));
                return done();
            }
            done();
            QTest::keyClick(window.windowHandle(), key[0].key(), key[0].keyboardModifiers());
            return;
        }
        if (const qsizetype equals = what.indexOf(QLatin1Char('=')); equals > 0) {
            auto* field = window.findChild<QWidget*>(what.left(equals));
            if (!field) {
                std::fprintf(stderr, "sgwindowdriver: no field %s\n", qPrintable(what.left(equals)));
                return done();
            }
            TypeInto(field, what.mid(equals + 1), done);
            return;
        }
        if (QWidget* button = FindButton(window, what)) {
            Click(*button, done);
        } else {
            std::fprintf(stderr, "sgwindowdriver: no button %s\n", qPrintable(what));
            done();
        }
    }

    QList<TStep> steps_;
    QTimer timer_;
    QElapsedTimer shown_;  // since the current step's window showed, not yet active
    bool busy_ = false;    // a step's action is under way
};

}  // namespace

// The plugin's parameter is the steps, separated by ";", each "<window>/<what>" (TStep).
class WindowDriverPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "WindowDriverPlugin.json")
public:
    QObject* create(const QString& key, const QString& target) override {
        if (key != QLatin1String("sgwindowdriver")) return nullptr;
        QList<TStep> steps;
        for (const QString& part : target.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const qsizetype slash = part.indexOf(QLatin1Char('/'));
            if (slash <= 0) return nullptr;
            steps.push_back({part.left(slash), part.mid(slash + 1)});
        }
        if (steps.isEmpty()) return nullptr;
        return new WindowDriver(std::move(steps));
    }
};

}  // namespace sg::test

#include "WindowDriverPlugin.moc"
