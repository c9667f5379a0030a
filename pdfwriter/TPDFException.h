#pragma once

#include "base/SpoolgateError.h"

namespace sg {

// Misuse of the PDF writer (a call out of order, a value it cannot take, an image it cannot use).
// The messages are the writer's own English texts; the engine shows its Czech ones in their place.
class TPDFException : public SpoolgateError {
public:
    using SpoolgateError::SpoolgateError;
    const char* ClassName() const noexcept override { return "TPDFException"; }
};

}  // namespace sg
