#include "monitor/SetupCommand.h"

#include "monitor/MonitorStartup.h"

namespace sg {

TProcessCommand BuildSetupCommand(const std::string& programFolder, HWND window, const std::string& iniFile) {
    TProcessCommand command;
    command.Program = programFolder + kJobtunerName;
    command.Arguments.push_back(std::to_string(window));
    // File names differ by their letter case here: only the very same name is the default file.
    if (!iniFile.empty() && iniFile != DefaultIniFile(programFolder)) command.Arguments.push_back("-I=" + iniFile);
    return command;
}

}  // namespace sg
