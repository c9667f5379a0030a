#pragma once

#include "base/SpoolgateError.h"

#include <cerrno>
#include <string>
#include <utility>

namespace sg {

// A file that is not used at all: someone besides the users trusted with it may change what it
// says (TTrustedFile). The message says who, how, and what mends it.
class UntrustedFileError : public IoError {
public:
    UntrustedFileError(const std::string& message, std::string path) : IoError(message, std::move(path), EPERM) {}
    const char* ClassName() const noexcept override { return "UntrustedFileError"; }
};

}  // namespace sg
