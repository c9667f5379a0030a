// A Qt plugin that a test loads into one of our real programs to do what a user does with its
// window: press one of its buttons, or its close box, once the window shows. The program runs
// its own event loop as it does for a user; the plugin only acts from a timer of that loop.
// WindowDriverEnvironment (WindowDriver.h) gives the environment that loads it.
#include <QAbstractButton>
#include <QApplication>
#include <QGenericPlugin>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace sg::test {
namespace {

// Waits for a visible top-level window of the object name, then acts on it once.
class WindowDriver : public QObject {
public:
    WindowDriver(QString window, QString button) : window_(std::move(window)), button_(std::move(button)) {
        timer_.setInterval(50);
        connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
        timer_.start();
    }

private:
    void Poll() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() != window_ || !widget->isVisible() || !widget->windowHandle()) continue;
            timer_.stop();
            if (button_ == QLatin1String("close")) {
                // What the window manager does for the close box: a spontaneous close request.
                widget->windowHandle()->close();
                return;
            }
            if (auto* button = widget->findChild<QAbstractButton*>(button_)) {
                button->click();
            } else {
                std::fprintf(stderr, "sgwindowdriver: no button %s\n", qPrintable(button_));
            }
            return;
        }
    }

    QString window_;
    QString button_;
    QTimer timer_;
};

}  // namespace

// The plugin's parameter is "<window>/<button>": object names; the button "close" is the close box.
class WindowDriverPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "WindowDriverPlugin.json")
public:
    QObject* create(const QString& key, const QString& target) override {
        if (key != QLatin1String("sgwindowdriver")) return nullptr;
        const qsizetype slash = target.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0) return nullptr;
        return new WindowDriver(target.left(slash), target.mid(slash + 1));
    }
};

}  // namespace sg::test

#include "WindowDriverPlugin.moc"
