#pragma once

#include "gui/controls/IGLeaveCheck.h"

namespace sg {

// A control whose value is checked when it is left: the three steps its leave protocol
// (TGLeaveProtocol) runs, each one overridable by the controls with typed values.
class IGValidating : public IGLeaveCheck {
public:
    // Whether leaving must check the value (by WhenValid and whether it changed).
    virtual bool NeedValidate() = 0;
    // Checks the value and keeps it as the accepted one; on a refusal reports why.
    virtual bool Validate() = 0;
    // The check that runs on every exit; on a refusal reports why.
    virtual bool ValidateOnExit() = 0;
};

}  // namespace sg
