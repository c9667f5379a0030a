#pragma once

#include "gui/fields/TGCustomComboBox.h"

namespace sg {

// The validating combo box as the forms place it (see TGCustomComboBox).
class TGComboBox : public TGCustomComboBox {
    Q_OBJECT
public:
    using TGCustomComboBox::TGCustomComboBox;
};

}  // namespace sg
