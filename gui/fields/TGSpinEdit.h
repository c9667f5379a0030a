#pragma once

#include "gui/fields/TGCustomSpinEdit.h"

namespace sg {

// The spin edit as the forms place it (see TGCustomSpinEdit).
class TGSpinEdit : public TGCustomSpinEdit {
    Q_OBJECT
public:
    using TGCustomSpinEdit::TGCustomSpinEdit;
};

}  // namespace sg
