#pragma once

#include "base/process/Process.h"
#include "platform/messages/WindowMessages.h"

#include <string>

namespace sg {

// The program file name of the setup program Jobtuner in the program folder.
inline constexpr const char* kJobtunerName = "jobtuner";

// The command that opens the setup program from the program folder (ending in "/"), one argv
// entry each: the monitor's window in decimal, so that Jobtuner tells this monitor when it saved
// or closed, then "-I=<file>" when the monitor runs on another settings file than SPOOLGATE.INI
// in its program folder. The file name goes as it is, in its own entry: no quoting is needed and
// nothing in it can split the command.
TProcessCommand BuildSetupCommand(const std::string& programFolder, HWND window, const std::string& iniFile);

}  // namespace sg
