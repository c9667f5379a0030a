/*
 * Keeps the program's arguments after argv[0] in one function-local static vector that
 * SetProgramArguments fills and ParamCount, ParamStr and ProgramArguments read. For ParamStr,
 * index 0 comes from the executable's path instead.
 */
#include "base/process/ProgramArguments.h"

#include "base/process/ProgramInfo.h"

#include <utility>

namespace sg {
namespace {

std::vector<std::string>& Arguments() {
    static std::vector<std::string> arguments;
    return arguments;
}

}  // namespace

void SetProgramArguments(int argc, const char* const* argv) {
    std::vector<std::string> args;
    // Stops at argc, at a null argv or at the first null entry, whichever comes first.
    for (int i = 1; i < argc && argv && argv[i]; ++i) args.emplace_back(argv[i]);
    // Handed over again (Jobfeed's desktop starts Qt midway): what callers hold stays valid.
    if (args != Arguments()) Arguments() = std::move(args);
}

int ParamCount() { return static_cast<int>(Arguments().size()); }

std::string ParamStr(int i) {
    if (i == 0) return ProgramFileName();
    if (i < 0 || i > ParamCount()) return {};
    return Arguments()[static_cast<size_t>(i - 1)];
}

const std::vector<std::string>& ProgramArguments() { return Arguments(); }

}  // namespace sg
