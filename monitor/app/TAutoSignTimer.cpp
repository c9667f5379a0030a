/*
 * Runs the auto-sign pass from two timers: `timer_` is a single-shot that fires the next pass, and
 * `period_` repeats every `kPeriodMs` and goes through `AutoSignPathChanged(false)`. Directory
 * spies on the pass's watched folders call `AutoSignPathChanged(true)`, which also sets the pass's
 * rescan flag. Each pass checks `mayRun_`, rebuilds the spies when the folder list changed, runs
 * while a rescan is asked for, and sets the next shot from the pass's result.
 */
#include "monitor/app/TAutoSignTimer.h"

#include "monitor/TAutoSignPass.h"
#include "platform/spool/TJvDirectorySpy.h"

#include <QSocketNotifier>

namespace sg {

TAutoSignTimer::TAutoSignTimer(TAutoSignPass& pass, std::function<bool()> mayRun, QObject* parent)
    : QObject(parent), pass_(pass), mayRun_(std::move(mayRun)) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { AutoSignPathTimerTimer(); });
    connect(&period_, &QTimer::timeout, this, [this] { AutoSignPathChanged(false); });
    period_.start(kPeriodMs);
    timer_.start(TAutoSignPass::kRetryDelayMs);  // the first pass once the settings are loaded
}

TAutoSignTimer::~TAutoSignTimer() = default;

// `timer_` is only ever brought forward, so a stream of changes cannot keep pushing back a pass
// that is already due within `kChangeDelayMs`.
void TAutoSignTimer::AutoSignPathChanged(bool fromSpy) {
    if (fromSpy) pass_.AutoSignRescanRequested = true;
    // A pass waiting for the end of a file's pause comes sooner.
    if (!timer_.isActive() || timer_.remainingTime() > TAutoSignPass::kChangeDelayMs)
        timer_.start(TAutoSignPass::kChangeDelayMs);
}

void TAutoSignTimer::BuildAutoSignSpies() {
    const std::vector<std::string> folders = pass_.WatchedFolders();
    // `watched_` starts empty, so an empty folder list builds no spies on the first pass either.
    if (folders == watched_) return;
    // The notifiers go first: each one watches a spy's descriptor, and its slot holds a raw
    // pointer to that spy.
    notifiers_.clear();
    spies_.clear();
    watched_ = folders;
    int index = 0;
    for (const std::string& folder : folders) {
        auto spy = std::make_unique<TJvDirectorySpy>();
        spy->Name = "JvDirectoryAutoSignPath" + std::to_string(index++);
        spy->OnChange = [this](TJvDirectorySpy&) { AutoSignPathChanged(true); };
        spy->SetDirectory(folder);
        spy->SetActive(true);
        // When the descriptor becomes readable, the spy dispatches its changes, which reach
        // `OnChange` and so `AutoSignPathChanged(true)`.
        auto notifier = std::make_unique<QSocketNotifier>(spy->Fd(), QSocketNotifier::Read);
        TJvDirectorySpy* raw = spy.get();
        connect(notifier.get(), &QSocketNotifier::activated, this, [raw] { raw->DispatchChanges(); });
        spies_.push_back(std::move(spy));
        notifiers_.push_back(std::move(notifier));
    }
}

void TAutoSignTimer::AutoSignPathTimerTimer() {
    // No spies are built and no pass runs until `mayRun_` allows it.
    if (!mayRun_()) {
        timer_.start(TAutoSignPass::kRetryDelayMs);  // the engine is busy: look again soon
        return;
    }
    BuildAutoSignSpies();
    bool retry = pass_.AutoSignPass();
    while (pass_.AutoSignRescanRequested && mayRun_()) retry = pass_.AutoSignPass() || retry;
    if (retry) {
        timer_.start(TAutoSignPass::kRetryDelayMs);
    } else if (pass_.NextTryInMs > 0) {
        timer_.start(pass_.NextTryInMs);  // a file whose signing failed is tried when its pause ends
    }
}

}  // namespace sg
