#pragma once

#include "base/SpoolgateError.h"

namespace sg {

// A delivery of a finished PDF (save dialog, mail, signing, viewer) that is not available here.
class DeliveryUnavailableError : public SpoolgateError {
public:
    using SpoolgateError::SpoolgateError;
    const char* ClassName() const noexcept override { return "DeliveryUnavailableError"; }
};

}  // namespace sg
