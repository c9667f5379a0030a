#pragma once

#include <functional>
#include <string>

namespace sg {

// The pieces of the validation protocol that the validating edit and combo box share.

// When a validating control checks its value.
enum TGWhenValid { wvAlways, wvOnEditing, wvOnEdit, wvOnExit, wvNone };

// Shown when a check refuses a value without saying why: the user must learn why the focus stays.
std::string RefusedValueText();
// Whether leaving the control must check its value.
bool NeedsValidation(TGWhenValid when, bool changed);
// Runs one check that refuses by setting its error flag or by throwing; the message of a thrown
// exception becomes errorText while that is still empty. True when the check accepted.
bool RunCheck(std::string& errorText, const std::function<void(bool& error)>& check);

// The value check of a validating control: reads the value (getValue, false or a throw refuses),
// lets onValidate judge it when there is one, and on acceptance keeps it (saveOrigValue).
bool RunValidation(std::string& errorText, const std::function<bool(std::string& value)>& getValue,
                   const std::function<void(std::string& value, bool& error)>& onValidate,
                   const std::function<void()>& saveOrigValue);

}  // namespace sg
