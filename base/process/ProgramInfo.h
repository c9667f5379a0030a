#pragma once

#include <string>

namespace sg {

// The running program: where it lies, which version it is, who runs it.

// Full path of the executable (from /proc/self/exe).
std::string ProgramFileName();
// The folder of the executable, ending in "/". An installation is one self-contained folder: the
// settings file SPOOLGATE.INI, "CAPTURE/" and the error logs lie here.
std::string ProgramFolder();
// The executable's name without folder and extension ("spoolgate" for .../spoolgate), as the
// error log "<program name>_Err.log" is named.
std::string ProgramName();

// The version of the programs, fixed when they are built ("1.0.0").
std::string ProgramVersion();
// The version of a program file: ProgramVersion() for the running executable, "" for any other
// file (only our own programs carry a version, and only the running one is ever asked).
std::string FileVersion(const std::string& file);

// The name of the user running the program (Windows-1250 text), "Unknown" when it cannot be read.
std::string GetUserFromWindows();

}  // namespace sg
