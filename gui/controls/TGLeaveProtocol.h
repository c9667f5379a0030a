#pragma once

#include "gui/controls/IGValidating.h"

#include <Qt>

#include <functional>
#include <string>

class QFocusEvent;
class QKeyEvent;
class QWidget;

namespace sg {

// How a validating control is left, shared by the edit and the combo box: Tab, Shift+Tab and
// Enter (as Tab) move on only once the value was accepted, a focus move nobody asked about is
// checked as it happens and undone when refused, a refused value is reported and keeps the
// focus, and the control's focus state is reported when it changes. It holds the state of one
// control; the control forwards its events and answers the checks (IGValidating).
class TGLeaveProtocol {
public:
    TGLeaveProtocol(QWidget& control, IGValidating& checks) : control_(control), checks_(checks) {}
    TGLeaveProtocol(const TGLeaveProtocol&) = delete;
    TGLeaveProtocol& operator=(const TGLeaveProtocol&) = delete;

    // The current exit was started by Tab or Enter.
    bool DoTabExit() const { return doTabExit_; }

    // The checks of leaving, the control's TryLeave unless it adds its own: once accepted, the
    // focus-out that follows needs no second check. Tab, Enter and focus moves ask the control's
    // TryLeave (which may add checks) rather than this.
    bool CheckLeaving();

    // Records the key's modifiers; Tab and Enter as Tab leave through moveFocus (true: forward),
    // and then the key is used up (true).
    bool HandleKey(const QKeyEvent& key, bool enterIsTab, const std::function<bool(bool next)>& moveFocus);

    void FocusIn() { leaveChecked_ = false; }
    // Before the base class's focus-out: false when an unasked focus move was refused; the focus
    // then comes back, and nothing more of the focus-out is to be done.
    bool AcceptFocusOut(const QFocusEvent& event);
    // After the base class's focus-out: true when the control was left after its checks.
    bool FinishFocusOut();
    // After the control's exit handling: fires onTabExit with the last key's modifiers when a
    // key left the control.
    void EndTabExit(const std::function<void(Qt::KeyboardModifiers shift)>& onTabExit);
    // Fires onFocusChanged when having the focus while the application is active has changed
    // since the last report; not while a check runs.
    void ReportFocus(const std::function<void()>& onFocusChanged);

    // Reports a refused value (through onError, without one in a message box: an empty text
    // gets a default one) and keeps the focus in the control. Always false.
    bool Refuse(const std::string& errorText, const std::function<void(const std::string& text)>& onError);

    // While a check runs, focus moves it causes are neither checked nor reported.
    class TNesting {
    public:
        explicit TNesting(TGLeaveProtocol& owner) : owner_(owner) { ++owner_.nesting_; }
        ~TNesting() { --owner_.nesting_; }
        TNesting(const TNesting&) = delete;
        TNesting& operator=(const TNesting&) = delete;

    private:
        TGLeaveProtocol& owner_;
    };

private:
    void TabExit(bool backward, const std::function<bool(bool next)>& moveFocus);

    QWidget& control_;
    IGValidating& checks_;
    bool doTabExit_ = false;
    bool leaveChecked_ = false;
    bool leaving_ = false;
    int nesting_ = 0;
    bool reportedFocus_ = false;
    Qt::KeyboardModifiers shift_ = Qt::NoModifier;
};

}  // namespace sg
