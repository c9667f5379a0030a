#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sg {

// What a user asks of any program on the command line before anything else happens: its switches
// ("--help", "-h") or its version ("--version"). The programs answer it on standard output and
// end, before they open a window, take a lock or talk to a server.
enum class TInfoRequest { None, Help, Version };

// The first request among the arguments. shortHelpFirstOnly: "-h" counts only as the first
// argument, where the program's own switches cannot stand (Jobfeed's "-H" is a bare password).
TInfoRequest InfoRequestOf(const std::vector<std::string>& arguments, bool shortHelpFirstOnly = false);

// The answer: the help text (UTF-8) or "<program> <version>", as one text ending in a new line.
std::string InfoRequestAnswer(TInfoRequest request, std::string_view program, std::string_view helpText);

// Writes the answer to a request among the arguments to standard output; true when there was one
// (the program then ends with code 0).
bool AnswerInfoRequest(const std::vector<std::string>& arguments, std::string_view program, std::string_view helpText,
                       bool shortHelpFirstOnly = false);

// The line that tells a user about an argument the program does not know, followed by the usage
// line (UTF-8, ending in a new line): "<program>: Neznámý parametr <argument>.\n<usage>\n".
std::string UnknownArgumentNote(std::string_view program, std::string_view argument, std::string_view usage);

}  // namespace sg
