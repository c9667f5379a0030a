#pragma once

#include <string>
#include <vector>

namespace sg {

// Autostart of the monitor, the freedesktop way. The machine-wide "Run" entry of the original is
// a system-wide XDG autostart entry (the first folder of $XDG_CONFIG_DIRS, /etc/xdg by default,
// + "autostart/"), which needs root; the per-user Startup shortcut is an entry in the user's own
// autostart folder ($XDG_CONFIG_HOME/autostart/). Both are desktop entries named
// kAutostartEntryName that start the monitor's program file.

inline constexpr const char* kAutostartEntryName = "spoolgate.desktop";

// Which entries a call takes care of: the window does both; the elevated instance, which runs as
// root, only the machine-wide one (a per-user entry there would land in root's home).
enum class TAutostartScope { All, MachineOnly };

std::string UserAutostartFile();
std::string SystemAutostartFile();

// The desktop entry that starts the program (a UTF-8 path), with "-I=<iniFile>" when iniFile is
// not empty; Exec= quotes each argument as desktop entries quote arguments, so that no blank or
// special character in a name changes the command.
std::string AutostartEntryText(const std::string& program, const std::string& iniFile = {});

// The settings file the entry must name for the monitor (UTF-8, absolute): empty when iniFile is
// empty or the default one, SPOOLGATE.INI beside the program, which the monitor reads anyway.
std::string AutostartIniFile(const std::string& program, const std::string& iniFile);

// Whether the machine-wide entry exists: the window then preselects that autostart type.
bool StartInRegistry();

// Applies autostart: on with type 1 writes the machine-wide entry and removes the per-user one; on
// with type 0 the other way round; off removes both. An entry already holding the same text is not
// written again. In silent mode the answer is true when something failed (the caller must retry
// elevated) and nothing is reported; otherwise it is true when anything changed, and every
// failure is appended to messages (Windows-1250).
// The entries start program on iniFile (as AutostartEntryText; empty: the default file).
bool SetRunOnStartup(bool silent, const std::string& program, const std::string& iniFile, bool on, int type,
                     TAutostartScope scope, std::vector<std::string>* messages = nullptr);

// The elevated instance's work: the machine-wide entry as the settings file (a file-system name;
// empty: the default file) asks, starting the monitor on that file. Messages go to standard
// error; the exit code is 0 when it succeeded, 1 otherwise.
int UpdateOnStartup(const std::string& iniFile, const std::string& program);

}  // namespace sg
