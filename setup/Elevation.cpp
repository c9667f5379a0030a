/*
 * Restarts the program through pkexec with the elevated arguments for a settings file and waits
 * for its exit code. It also keeps the [System] flag LastSettingCanceled, which tells the next
 * save to try again.
 */
#include "setup/Elevation.h"

#include "base/ini/TGIniFile.h"
#include "base/process/Process.h"
#include "setup/TJobtunerCommandLine.h"

namespace sg {

int RunElevated(const std::string& program, const std::string& iniFile) {
    TProcessCommand command{"pkexec", {program}};
    for (const std::string& a : TJobtunerCommandLine::ElevatedArguments(iniFile)) command.Arguments.push_back(a);
    return WaitForProcess(StartProcess(command));
}

bool ReadLastSettingCanceled(const std::filesystem::path& iniFile) {
    return TGIniFile(iniFile).ReadBool("System", "LastSettingCanceled", false);
}

void WriteLastSettingCanceled(const std::filesystem::path& iniFile, bool value) {
    const char* text = value ? "1" : "0";
    // The default "\n" can never equal "0" or "1", so a missing key always leads to a write, while
    // a matching value skips taking the lock.
    if (TGIniFile(iniFile).ReadString("System", "LastSettingCanceled", "\n") == text) return;
    TGIniFile::UpdateLocked(iniFile, [&](TGIniFile& ini) { ini.WriteString("System", "LastSettingCanceled", text); });
}

}  // namespace sg
