#pragma once

#include "base/SpoolgateError.h"

namespace sg {

// A number typed into a numeric or spin edit that is not a number or lies outside the range.
class NumberInputError : public SpoolgateError {
public:
    using SpoolgateError::SpoolgateError;
    const char* ClassName() const noexcept override { return "NumberInputError"; }
};

}  // namespace sg
