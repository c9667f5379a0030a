#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;

namespace sg {

class TAutoSignPass;
class TJvDirectorySpy;

// Runs the monitor's auto-sign pass on the event loop: half a second after a change in a watched
// auto-sign folder, a second after a pass that met a PDF still being written, when the pause of a
// PDF whose signing failed ends, and every ten seconds in any case (for changes no watch reports,
// and for folders a settings reload added).
class TAutoSignTimer : public QObject {
public:
    // mayRun: printing is enabled and no print pass or job runs.
    TAutoSignTimer(TAutoSignPass& pass, std::function<bool()> mayRun, QObject* parent = nullptr);
    ~TAutoSignTimer() override;

    // A watched folder changed (fromSpy) or the settings were applied: a pass soon.
    void AutoSignPathChanged(bool fromSpy);

    static constexpr int kPeriodMs = 10000;

private:
    void AutoSignPathTimerTimer();
    void BuildAutoSignSpies();

    TAutoSignPass& pass_;
    std::function<bool()> mayRun_;
    QTimer timer_;
    QTimer period_;
    std::vector<std::string> watched_;
    std::vector<std::unique_ptr<TJvDirectorySpy>> spies_;
    std::vector<std::unique_ptr<QSocketNotifier>> notifiers_;
};

}  // namespace sg
