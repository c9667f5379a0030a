#pragma once

// For the file and system helpers of base/ and platform/: how they word a failed file operation.

#include "base/ErrnoText.h"
#include "base/Format.h"
#include "base/SpoolgateError.h"
#include "base/text/Ansi.h"

#include <string>

namespace sg::detail {

// An IoError whose message is the Czech text utf8Format (one "%s" for the path) followed by the
// system's reason when errorNumber is set. path is a file-system name (UTF-8); the message, like
// every text inside the system, is Windows-1250.
inline IoError FileError(const char* utf8Format, const std::string& path, int errorNumber = 0) {
    std::string message = Format(Utf8ToAnsi(utf8Format).c_str(), Utf8ToAnsi(path));
    if (errorNumber != 0) message += Format(" (%s)", ErrnoText(errorNumber));
    return IoError(message, path, errorNumber);
}

}  // namespace sg::detail
