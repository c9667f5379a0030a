/*
 * Turns off Enter-as-Tab on every TGEdit and TGFilenameEdit among the form's descendants and
 * leaves other edits unchanged.
 */
#include "gui/fields/DialogKeys.h"

#include "gui/fields/TGEdit.h"
#include "gui/fields/TGFilenameEdit.h"

namespace sg {

void LeaveEnterToDefaultButton(QWidget& form) {
    for (TGCustomEdit* edit : form.findChildren<TGCustomEdit*>()) {
        if (dynamic_cast<TGEdit*>(edit) || dynamic_cast<TGFilenameEdit*>(edit)) edit->EnterIsTab = false;
    }
}

}  // namespace sg
