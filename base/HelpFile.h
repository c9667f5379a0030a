#pragma once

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

// Opens the help at the context. False when the page is missing or no browser could be started.
bool ShowHelp(const std::string& programFolder, int context);

}  // namespace sg
