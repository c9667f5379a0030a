#pragma once

#include "gui/fields/TGCustomEdit.h"

namespace sg {

// The validating edit with an input mask (Qt's mask syntax): the same colours, Enter as Tab, Esc
// undo and validation on leaving as TGCustomEdit. The edits with a button derive from it.
class TGCustomMaskEdit : public TGCustomEdit {
    Q_OBJECT
public:
    using TGCustomEdit::TGCustomEdit;

    // Whether a pop-up of the control is shown; none here.
    virtual bool IsPopupOpen() const { return false; }

    QString EditMask() const { return inputMask(); }
    void SetEditMask(const QString& mask) { setInputMask(mask); }
};

}  // namespace sg
