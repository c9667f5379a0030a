#pragma once

#include "base/SpoolgateError.h"

namespace sg {

// A mail that cannot be put together or sent: a missing attachment, an address that is no
// address, a server that refused it.
class MailError : public SpoolgateError {
public:
    using SpoolgateError::SpoolgateError;
    const char* ClassName() const noexcept override { return "MailError"; }
};

}  // namespace sg
