#pragma once

#include "gui/fields/TGCustomListbox.h"

namespace sg {

// The list box as the forms place it (see TGCustomListbox).
class TGListbox : public TGCustomListbox {
    Q_OBJECT
public:
    using TGCustomListbox::TGCustomListbox;
};

}  // namespace sg
