#pragma once

#include "gui/fields/TGCustomMaskEdit.h"

namespace sg {

// The masked validating edit as the forms place it (see TGCustomMaskEdit).
class TGMaskEdit : public TGCustomMaskEdit {
    Q_OBJECT
public:
    using TGCustomMaskEdit::TGCustomMaskEdit;
};

}  // namespace sg
