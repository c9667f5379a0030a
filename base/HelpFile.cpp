/*
 * Builds the help page's URL from the program folder and a context, and opens it in a process
 * started detached with xdg-open.
 */
#include "base/HelpFile.h"

#include "base/PercentEncoding.h"
#include "base/Process.h"
#include "base/SpoolgateError.h"

#include <unistd.h>

namespace sg {
namespace {

// An empty folder stays empty, so the page name then stands relative to the current folder.
std::string WithSlash(const std::string& folder) {
    return folder.empty() || folder.back() == '/' ? folder : folder + '/';
}

}  // namespace

std::string HelpUrl(const std::string& programFolder, int context) {
    return FileUrl(WithSlash(programFolder) + kHelpFileName) + "#kontext-" + std::to_string(context);
}

bool ShowHelp(const std::string& programFolder, int context) {
    const std::string page = WithSlash(programFolder) + kHelpFileName;
    // A missing or unreadable page gives false without starting any process.
    if (::access(page.c_str(), R_OK) != 0) return false;
    try {
        StartDetachedProcess({"xdg-open", {HelpUrl(programFolder, context)}}, WithSlash(programFolder));
        return true;
    } catch (const IoError&) { return false; }
}

}  // namespace sg
