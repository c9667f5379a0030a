#pragma once

#include <string>
#include <vector>

namespace sg {

// The program's own arguments as raw bytes, exactly as they came in argv: Jobfeed receives DOS
// code-page bytes and the byte 0xFF, which no decoding may touch. main hands argv over once.
void SetProgramArguments(int argc, const char* const* argv);

// Number of arguments after the program.
int ParamCount();
// Argument i (1-based); 0 gives the full path of the executable; "" past the end.
std::string ParamStr(int i);
// All arguments after the program.
const std::vector<std::string>& ProgramArguments();

}  // namespace sg
