#pragma once

#include "base/SpoolgateError.h"

namespace sg {

// Data that a QR code cannot carry: empty, too long for any version, or not fitting the mode or
// the character set the command forces.
class QRCodeError : public SpoolgateError {
public:
    using SpoolgateError::SpoolgateError;
    const char* ClassName() const noexcept override { return "QRCodeError"; }
};

}  // namespace sg
