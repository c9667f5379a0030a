#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sg {

// One argument of the form "-Xvalue": the switch is its first two characters in upper case, the
// value the rest, trimmed, with one leading "=" or ":" dropped. Shared by the programs' command
// lines (Windows-1250 text, raw bytes from argv).
struct TSwitchArgument {
    std::string Switch;
    std::string Value;
};
TSwitchArgument SplitSwitchArgument(std::string_view argument);

// The monitor's command line:
//   -U, /U  close the running monitor and end
//   -I      settings file; a missing one is reported and the default file stays
//   /Q      close the running monitor, remove the capture program's lines, end
//   /D      a second instance stays resident but idle
// anything else is ignored, after the user was told (Unknown). "--help", "-h" and "--version" are
// answered before the command line is decoded (InfoRequest.h).
class TMonitorCommandLine {
public:
    // The program's switches, as "--help" prints them, and the usage line (UTF-8).
    static const char* const kHelp;
    static const char* const kUsage;

    enum class TAction { Start, CloseRunning, CloseAndUninstall };

    // Reads every argument in order; stops at the first that ends the start-up.
    void Decode(const std::vector<std::string>& arguments);
    // One argument; false when start-up must not go on.
    bool DecodeParams(std::string_view argument);

    TAction Action = TAction::Start;
    // The settings file chosen by -I (a file-system name), "" for the default.
    std::string IniFile;
    // "/D" among the arguments (any letter case).
    bool StayIdle = false;
    // Messages for the user (caption "Chyba"), Windows-1250 text, in order.
    std::vector<std::string> Errors;
    // The arguments that no switch knows, as given.
    std::vector<std::string> Unknown;
};

}  // namespace sg
