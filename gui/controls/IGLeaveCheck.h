#pragma once

namespace sg {

// A control that checks its value before the focus may leave it. The leave guard asks it before a
// Tab, an Enter-as-Tab, a mouse press on another control or a button's shortcut moves the focus
// away; when it answers false the move does not happen (and a clicked button does not fire).
class IGLeaveCheck {
public:
    virtual ~IGLeaveCheck() = default;
    // Runs the checks of leaving; false keeps the focus where it is (and has reported why).
    virtual bool TryLeave() = 0;
};

}  // namespace sg
