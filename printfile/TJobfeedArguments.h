#pragma once

#include "printfile/TJobfeedOptions.h"

#include <string>
#include <string_view>
#include <vector>

namespace sg {

// Reads Jobfeed's command line (raw argv bytes, in the DOS code page of -K). The first argument is
// the file; when a second one follows that does not begin with "-", the positional form
//   <file> [code page] [HP | EP | set] [port] [copies]
// applies, otherwise every further argument is one switch "-Xvalue" (the value after one "=" or
// ":"). Every problem found becomes a message (caption "Chyba"); a message that stops the tool
// makes Decode answer false, and then nothing may be printed. A first argument that begins with
// "--" is a switch nobody knows, not a file ("./--name" names such a file). "--help", "-h" (as the
// first argument) and "--version" are answered before the command line is decoded (InfoRequest.h).
class TJobfeedArguments {
public:
    struct TMessage {
        std::string Text;  // Windows-1250
        bool Stops = false;
        bool Unknown = false;  // an argument that no switch knows
    };

    // The program's switches, as "--help" prints them, and the usage line (UTF-8).
    static const char* const kHelp;
    static const char* const kUsage;

    bool Decode(const std::vector<std::string>& arguments);
    // One switch; false when it stops the tool.
    bool DecodeParams(std::string_view argument);

    TJobfeedOptions Options;
    std::vector<TMessage> Messages;

private:
    bool DecodePositional(const std::vector<std::string>& arguments);
    // A message; false when it stops the tool. An unknown argument stops it, and its message is
    // followed by the usage line.
    bool Fail(std::string text, bool stops, bool unknown = false);
    bool FailUnknown(const std::string& argument);
};

// The code pages Jobfeed accepts.
bool IsJobfeedCodePage(int codePage);

}  // namespace sg
