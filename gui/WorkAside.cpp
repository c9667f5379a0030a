#include "gui/WorkAside.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>
#include <system_error>
#include <thread>

namespace sg {

namespace {

// How often mayGoOn is asked while work runs aside.
constexpr int kAskIntervalMs = 200;

// The answer for the work that runs on this thread, set by the thread that waits for it.
thread_local std::atomic<bool>* goOnOfThisThread = nullptr;

}  // namespace

bool OnApplicationThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

bool AsideWorkMayGoOn() { return goOnOfThisThread == nullptr || goOnOfThisThread->load(); }

bool RunAsideWhileEventsRun(const std::function<void()>& work, const std::function<bool()>& mayGoOn) {
    if (!OnApplicationThread()) {
        work();
        return true;
    }
    std::atomic<bool> goOn{!mayGoOn || mayGoOn()};
    std::atomic<bool> done{false};
    QEventLoop loop;
    QTimer ask;
    ask.setInterval(kAskIntervalMs);
    QObject::connect(&ask, &QTimer::timeout, &loop, [&goOn, &mayGoOn] {
        if (mayGoOn && !mayGoOn()) goOn = false;
    });
    std::thread worker;
    try {
        worker = std::thread([&] {
            goOnOfThisThread = &goOn;
            work();
            goOnOfThisThread = nullptr;
            done = true;
            // Queued: it reaches the loop once it runs, however soon the work was done.
            QMetaObject::invokeMethod(
                &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        // No thread to be had: the work is done here, as without a window.
        work();
        return true;
    }
    ask.start();
    loop.exec();
    // The loop also ends when the application quits: the work is told to give up, and its end
    // waited for (a wait gives up within a second).
    const bool quit = !done;
    if (quit) goOn = false;
    worker.join();
    return !quit;
}

}  // namespace sg
