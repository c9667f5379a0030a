#pragma once

#include "base/drawing/Color.h"
#include "gui/controls/TGFieldColors.h"

namespace sg {

// The colour properties of a field that keeps its background in a TGFieldColors (its member
// colors_, which the field lets this class read by friendship): the edit and the combo box show
// the same properties through this one list.
template <class Field>
class TGFieldColorProperties {
public:
    TColor FocusedColor() const { return Colors().Focused(); }
    void SetFocusedColor(TColor color) { Colors().SetFocused(color); }
    bool Required() const { return Colors().Required(); }
    void SetRequired(bool required) { Colors().SetRequired(required); }
    TColor RequiredColor() const { return Colors().RequiredColor(); }
    void SetRequiredColor(TColor color) { Colors().SetRequiredColor(color); }
    TColor DisabledColor() const { return Colors().Disabled(); }
    void SetDisabledColor(TColor color) { Colors().SetDisabled(color); }
    // The background shown now.
    TColor CurrentColor() const { return Colors().Current(); }

protected:
    TGFieldColorProperties() = default;
    ~TGFieldColorProperties() = default;

private:
    TGFieldColors& Colors() { return static_cast<Field&>(*this).colors_; }
    const TGFieldColors& Colors() const { return static_cast<const Field&>(*this).colors_; }
};

}  // namespace sg
