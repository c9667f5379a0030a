#pragma once

#include "base/drawing/Color.h"

#include <functional>

class QWidget;

namespace sg {

// The background of a validating field, shared by the edit and the combo box: it shows the focus,
// a required empty value and the disabled state in colours of their own, and returns to the
// normal colour (the colour the control had when it gained the focus) otherwise. The control
// forwards its focus, enabled and text changes and paints the colour chosen (paint).
class TGFieldColors {
public:
    // empty: whether the control's text is empty now.
    TGFieldColors(QWidget& control, std::function<void(TColor)> paint, std::function<bool()> empty);
    TGFieldColors(const TGFieldColors&) = delete;
    TGFieldColors& operator=(const TGFieldColors&) = delete;

    // The background shown now.
    TColor Current() const { return color_; }
    TColor Focused() const { return focused_; }
    void SetFocused(TColor color);
    bool Required() const { return required_; }
    void SetRequired(bool required);
    TColor RequiredColor() const { return requiredColor_; }
    void SetRequiredColor(TColor color);
    TColor Disabled() const { return disabled_; }
    void SetDisabled(TColor color);

    void FocusIn();
    void FocusLost();
    void EnabledChanged();
    void TextChanged();

private:
    void Apply(TColor color);

    QWidget& control_;
    std::function<void(TColor)> paint_;
    std::function<bool()> empty_;
    TColor normal_ = clWindow;
    TColor color_ = clWindow;
    TColor focused_ = 12713983;
    bool required_ = false;
    TColor requiredColor_ = 65535;
    TColor disabled_ = clSilver;
};

}  // namespace sg
