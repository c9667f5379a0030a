#pragma once

#include "base/SpoolgateError.h"

namespace sg {

// A value a form refuses: reaches the user as a warning box only, never as an error report.
class GCustomValidateException : public SpoolgateError {
public:
    using SpoolgateError::SpoolgateError;
    const char* ClassName() const noexcept override { return "GCustomValidateException"; }
};

}  // namespace sg
