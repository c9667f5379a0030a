#pragma once

#include <string>

namespace sg {

// Removes the capture program's loader lines from a DOS start-up file (the emulator's autoexec
// file): from the last line to the first, every line that, trimmed and in upper case, holds a
// backslash followed by "SGCAPT.COM". The file is written back (in one step) only when a line
// went. True when the file was changed; any failure gives false and leaves the file as it was.
bool UnInstalCapturing(const std::string& autoexecFile);

}  // namespace sg
