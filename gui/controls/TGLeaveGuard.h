#pragma once

#include <QObject>

namespace sg {

// The application-wide event filter behind InstallLeaveGuard: a mouse press on another control
// that would take the focus, or a button's shortcut, first asks the focused control whether it
// may be left, and is swallowed when it may not.
class TGLeaveGuard : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Installs the guard once; the controls call it when they are made.
void InstallLeaveGuard();

// Moves the focus on from the current control, or back with backward, after that control agreed
// to be left. The focus moves of the programs go through here: false when the control refused.
bool TryLeaveFocus(bool backward = false);

}  // namespace sg
