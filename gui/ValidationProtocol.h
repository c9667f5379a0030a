#pragma once

#include "gui/TGCustomEdit.h"

#include <functional>
#include <string>

namespace sg {

// The pieces of the leave protocol that the validating edit and combo box share.

// Shown when a check refuses a value without saying why: the user must learn why the focus stays.
std::string RefusedValueText();
// Whether leaving the control must check its value.
bool NeedsValidation(TGWhenValid when, bool changed);
// Runs one check that refuses by setting its error flag or by throwing; the message of a thrown
// exception becomes errorText while that is still empty. True when the check accepted.
bool RunCheck(std::string& errorText, const std::function<void(bool& error)>& check);

}  // namespace sg
