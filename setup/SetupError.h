#pragma once

#include "base/SpoolgateError.h"

namespace sg {

// A value the settings window cannot take (a required field left empty); the message names it.
class SetupError : public SpoolgateError {
public:
    using SpoolgateError::SpoolgateError;
    const char* ClassName() const noexcept override { return "SetupError"; }
};

}  // namespace sg
