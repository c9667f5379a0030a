#pragma once

#include "gui/fields/TGCustomEdit.h"

namespace sg {

// The validating edit as the forms place it (see TGCustomEdit).
class TGEdit : public TGCustomEdit {
public:
    using TGCustomEdit::TGCustomEdit;
};

}  // namespace sg
