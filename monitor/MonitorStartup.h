#pragma once

#include <string>

namespace sg {

// Facts the monitor's start and end need from the program folder and the temporary folder.

// SPOOLGATE.INI in the program folder (ending in "/").
std::string DefaultIniFile(const std::string& programFolder);

// A second instance may print too: [System] "DuplicateStart" of the default settings file is not
// empty (always the default file, whatever -I chose).
bool DuplicateInstanceAllowed(const std::string& programFolder);

// The exit code of a monitor that ends because another one already runs (and /D was not given).
inline constexpr int kAlreadyRunningExitCode = 3;
// The exit code of a monitor that cannot start: its settings file cannot be read, or cannot be
// made on the first run (MonitorStartError).
inline constexpr int kCannotStartExitCode = 4;

// What such a monitor says (Windows-1250): the cause, and that it ends until its settings can be
// read and saved.
std::string CannotStartMessage(const std::string& cause);

// What such a monitor says on standard error (UTF-8, one line): that Spoolgate already runs, with
// the running one's settings file when it is known ("" when not), and how to end it.
std::string AlreadyRunningMessage(const std::string& runningSettingsFile, const std::string& program);

// Deletes the "*.PDF" files of the temporary folder (ending in "/") that nobody has open, and the
// half-written files a writer leaves there when its process ends in the middle (".<name>.<hex>.tmp"
// of the PDF writer, ".<name>.~<n>" of a replaced file). A program that still works on its
// document holds it open and keeps it. Run at start, for what a killed monitor or Jobfeed left,
// and at the end. The number of files deleted.
int ClearTemporaryPdfs(const std::string& tempFolder);

}  // namespace sg
