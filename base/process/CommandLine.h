#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sg {

// Command lines written as one text, split the way the system's programs have always split
// them. The programs' own arguments come from argv as raw bytes (ProgramArguments.h); these
// routines serve texts that hold a command line (a file name with its parameters, a stored
// command).
//
// Bytes 0x01-0x20 separate parameters; a double quote starts a quoted run that may hold blanks
// (the quotes themselves are dropped); a byte 0 ends the line. A pair of double quotes between
// parameters is skipped, so it gives no empty parameter. A parameter may be of any length.

// Reads the parameter that starts at pos or after it; returns the position after it. An empty
// parameter means the end of the line.
std::size_t GetParamStr(std::string_view line, std::size_t pos, std::string& param);

// Number of parameters after the first (the program).
int ParamCountFromCommandLine(std::string_view line);
// Parameter i, 0 being the program; "" past the end.
std::string ParamStrFromCommandLine(std::string_view line, int i);

// program = parameter 0; parameters = parameters 1 ... joined by one blank, each that holds a
// blank or another separator wrapped in double quotes. Both are empty for an empty line.
void SplitCommandLine(std::string_view line, std::string& program, std::string& parameters);

// Every blank replaced by the byte 0xFF so that the value travels as one word, and back (the
// latter is how Jobfeed restores its file name). Note that 0xFF is a character of its own in
// several code pages; a value passed as a separate argv entry needs neither.
std::string StrToSafeParam(std::string_view text);
std::string SafeParamToStr(std::string_view text);

}  // namespace sg
