/*
 * Finds a help or version request among the arguments, forms its answer and writes it to standard
 * output. AnswerInfoRequest chains InfoRequestOf and InfoRequestAnswer, so a program calls it
 * first and ends when it returns true.
 */
#include "base/process/InfoRequest.h"

#include "base/process/ProgramInfo.h"

#include <cstdio>

namespace sg {

TInfoRequest InfoRequestOf(const std::vector<std::string>& arguments, bool shortHelpFirstOnly) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // The first matching argument decides: with {"-x", "--version", "--help"} the version is
        // answered. With shortHelpFirstOnly set, "-h" at index 1 or later is passed over.
        if (argument == "--help" || (argument == "-h" && (i == 0 || !shortHelpFirstOnly))) return TInfoRequest::Help;
        if (argument == "--version") return TInfoRequest::Version;
    }
    return TInfoRequest::None;
}

std::string InfoRequestAnswer(TInfoRequest request, std::string_view program, std::string_view helpText) {
    if (request == TInfoRequest::Version) return std::string(program) + " " + ProgramVersion() + "\n";
    std::string text(helpText);
    // An empty help text stays empty rather than becoming a lone new line.
    if (!text.empty() && text.back() != '\n') text += '\n';
    return text;
}

bool AnswerInfoRequest(const std::vector<std::string>& arguments, std::string_view program, std::string_view helpText,
                       bool shortHelpFirstOnly) {
    const TInfoRequest request = InfoRequestOf(arguments, shortHelpFirstOnly);
    if (request == TInfoRequest::None) return false;
    const std::string answer = InfoRequestAnswer(request, program, helpText);
    std::fwrite(answer.data(), 1, answer.size(), stdout);
    std::fflush(stdout);
    return true;
}

std::string UnknownArgumentNote(std::string_view program, std::string_view argument, std::string_view usage) {
    return std::string(program) + ": Neznámý parametr " + std::string(argument) + ".\n" + std::string(usage) + "\n";
}

}  // namespace sg
