#pragma once

#include "gui/fields/TGCustomNumEdit.h"

namespace sg {

// The numeric edit as the forms place it (see TGCustomNumEdit).
class TGNumEdit : public TGCustomNumEdit {
    Q_OBJECT
public:
    using TGCustomNumEdit::TGCustomNumEdit;
};

}  // namespace sg
