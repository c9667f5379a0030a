#pragma once

#include "base/SpoolgateError.h"

namespace sg {

// The settings ask for a protected PDF and no password was given for it: the job stops and its
// file waits, and the question is not asked again for the same file.
class PdfPasswordNotGivenError : public SpoolgateError {
public:
    using SpoolgateError::SpoolgateError;
    const char* ClassName() const noexcept override { return "PdfPasswordNotGivenError"; }
};

}  // namespace sg
