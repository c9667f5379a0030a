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
// After the file, a bare "-h" is the password switch without its password: it stops the tool, as
// every switch that needs a value does without one, so that asking for help never prints and
// deletes the file. So does "-N=" without a setting, which would print the PDF instead of signing.
class TJobfeedArguments {
public:
    struct TMessage {
        std::string Text;  // Windows-1250
        bool Stops = false;
        // Followed by the usage line: an argument that no switch knows, or a switch without the
        // value it needs.
        bool WithUsage = false;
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
    // A message; false when it stops the tool.
    bool Fail(std::string text, bool stops, bool withUsage = false);
    bool FailUnknown(const std::string& argument);
};

// The code pages Jobfeed accepts.
bool IsJobfeedCodePage(int codePage);

}  // namespace sg
