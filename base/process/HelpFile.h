#pragma once

#include <sys/types.h>

#include <string>

namespace sg {

// The programs' help: one HTML page in the program folder with a part for each help context
// (the element "kontext-<n>"), shown in the desktop's browser. The monitor and the setup program
// open it at context 1000, the setup program's record editors at their own.
inline constexpr const char* kHelpFileName = "spoolgate.html";
// The context of the monitor's and the setup program's main windows: the start of the page.
inline constexpr int kMainHelpContext = 1000;

// "file://<folder>/spoolgate.html#kontext-<context>", the path percent-encoded.
std::string HelpUrl(const std::string& programFolder, int context);

// Starts the desktop's opener (xdg-open) on the help at the context and returns its process,
// which ends with a code other than 0 when no program could show the page. IoError with the
// message for the user when the page is missing or the opener cannot be started.
pid_t StartHelp(const std::string& programFolder, int context);
// What the user is told when the opener ended with exitCode (not 0). Windows-1250.
std::string HelpFailureText(const std::string& programFolder, int exitCode);

}  // namespace sg
