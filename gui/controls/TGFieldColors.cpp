#include "gui/controls/TGFieldColors.h"

#include <QWidget>

#include <utility>

namespace sg {

TGFieldColors::TGFieldColors(QWidget& control, std::function<void(TColor)> paint, std::function<bool()> empty)
    : control_(control), paint_(std::move(paint)), empty_(std::move(empty)) {
    Apply(clWindow);
}

void TGFieldColors::Apply(TColor color) {
    color_ = color;
    paint_(color);
}

void TGFieldColors::FocusIn() {
    // A window that opens on the control tells it twice (once when shown, once when active): the
    // focus colour is never taken for the control's own.
    if (color_ != requiredColor_ && color_ != focused_) normal_ = color_;
    if (color_ != focused_) Apply(focused_);
}

void TGFieldColors::FocusLost() {
    if (!control_.isEnabled()) {
        Apply(disabled_);
    } else if (required_ && empty_()) {
        Apply(requiredColor_);
    } else {
        Apply(normal_);
    }
}

void TGFieldColors::EnabledChanged() {
    if (control_.isEnabled() && control_.hasFocus()) {
        Apply(focused_);
    } else {
        FocusLost();
    }
}

void TGFieldColors::TextChanged() {
    if (!required_ || !control_.isEnabled()) return;
    // The focus colour only while the control has the focus: set from code on a control
    // elsewhere, it would otherwise stay and become the control's normal colour.
    if (!empty_()) {
        Apply(control_.hasFocus() ? focused_ : normal_);
    } else {
        Apply(requiredColor_);
    }
}

void TGFieldColors::SetFocused(TColor color) {
    focused_ = color;
    if (control_.hasFocus()) Apply(color);
}

void TGFieldColors::SetRequired(bool required) {
    required_ = required;
    if (required && empty_() && control_.isEnabled()) {
        Apply(requiredColor_);
    } else if (!required && !control_.hasFocus() && control_.isEnabled()) {
        Apply(normal_);
    }
}

void TGFieldColors::SetRequiredColor(TColor color) {
    requiredColor_ = color;
    if (required_ && empty_() && control_.isEnabled()) Apply(color);
}

void TGFieldColors::SetDisabled(TColor color) {
    disabled_ = color;
    if (!control_.isEnabled()) Apply(color);
}

}  // namespace sg
