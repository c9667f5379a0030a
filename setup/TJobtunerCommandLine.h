#pragma once

#include "platform/messages/WindowMessages.h"

#include <optional>
#include <string>
#include <vector>

namespace sg {

// Jobtuner's command line: the monitor's window handle as the first argument, "-I" with the
// settings file, or the elevated mode that finishes the machine-wide autostart.
//
// The elevated mode is the first argument "/" followed by kElevatedToken (further characters are
// not examined); its second argument is the settings file whose autostart it applies.
//
// File names come as the monitor and the elevating Jobtuner pass them: the name on the disk
// (UTF-8), its bytes unchanged.
//
// "--help", "-h" and "--version" are answered before the command line is decoded (InfoRequest.h);
// any other argument that is neither the handle nor -I is named in Unknown, and the program goes
// on as without it.
struct TJobtunerCommandLine {
    static constexpr const char* kElevatedToken = "5F3A9C0E27B84D61A0C2E9F4B7D31856";
    // The program's switches, as "--help" prints them, and the usage line (UTF-8).
    static const char* const kHelp;
    static const char* const kUsage;

    // The settings file named by -I when that file exists (a file-system name); empty otherwise.
    std::string IniFile;
    // The handle from the first argument: 0 when it is no decimal number. Without arguments none,
    // and the window found by class stays.
    std::optional<HWND> MonitorWindow;
    bool Elevated = false;
    // The elevated instance's settings file (a file-system name).
    std::string ElevatedArgument;
    // One message per -I whose file does not exist ("INI soubor [%s] předaný parametrem -I
    // neexistuje."), Windows-1250, the name in it shown as text.
    std::vector<std::string> Errors;
    // The arguments that are neither the first argument's handle nor -I, as given.
    std::vector<std::string> Unknown;

    void Decode(const std::vector<std::string>& arguments);
    // One argument; always true (as the program block expects of it).
    bool DecodeParams(const std::string& parameter);
    // The arguments of the elevated instance for this settings file (a file-system name).
    static std::vector<std::string> ElevatedArguments(const std::string& iniFile);
};

}  // namespace sg
