#pragma once

#include <filesystem>
#include <string>

namespace sg {

// Elevation by restart: Jobtuner runs itself through pkexec in its elevated mode, which applies
// the machine-wide autostart of the settings file and ends. pkexec gives the instance neither the
// display nor the environment, so it works headless and answers with its exit code.

// Starts the elevated instance of program for the settings file (a file-system name) and waits for
// it: its exit code (0 done; 126 and 127 are pkexec's own refusals). Raises IoError when pkexec
// cannot be started.
int RunElevated(const std::string& program, const std::string& iniFile);

// [System] "LastSettingCanceled" of the settings file: the elevated instance could not finish the
// last save, so the next one tries again.
bool ReadLastSettingCanceled(const std::filesystem::path& iniFile);
// Writes the key under the file's lock, and only when the file holds another text for it.
void WriteLastSettingCanceled(const std::filesystem::path& iniFile, bool value);

}  // namespace sg
