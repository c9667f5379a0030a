/*
 * Builds the help page's location from the program folder and opens it through the desktop opener.
 * Failures become Windows-1250 messages for the user that name the page.
 */
#include "base/process/HelpFile.h"

#include "base/Format.h"
#include "base/SpoolgateError.h"
#include "base/process/Process.h"
#include "base/text/Ansi.h"
#include "base/text/PercentEncoding.h"

#include <unistd.h>

#include <cerrno>

namespace sg {
namespace {

// An empty folder stays empty, which gives a page name relative to the working directory.
std::string WithSlash(const std::string& folder) {
    return folder.empty() || folder.back() == '/' ? folder : folder + '/';
}

// "Nápovědu [<page>] nelze otevřít" (Windows-1250).
std::string CannotOpen(const std::string& programFolder) {
    return Utf8ToAnsi("Nápovědu [") + Utf8ToAnsi(WithSlash(programFolder) + kHelpFileName) +
           Utf8ToAnsi("] nelze otevřít");
}

}  // namespace

std::string HelpUrl(const std::string& programFolder, int context) {
    return FileUrl(WithSlash(programFolder) + kHelpFileName) + "#kontext-" + std::to_string(context);
}

pid_t StartHelp(const std::string& programFolder, int context) {
    const std::string page = WithSlash(programFolder) + kHelpFileName;
    // Checking readability first gives a clear message for a missing page. The opener reports its
    // own failure only later, through its exit code.
    if (::access(page.c_str(), R_OK) != 0) throw IoError(CannotOpen(programFolder) + ".", page, errno);
    try {
        // A start failure is raised again with the user's message in front and its error number
        // kept.
        return StartProcess(DesktopOpenerCommand(HelpUrl(programFolder, context)), WithSlash(programFolder));
    } catch (const IoError& e) { throw IoError(CannotOpen(programFolder) + ": " + e.what(), page, e.ErrorNumber()); }
}

std::string HelpFailureText(const std::string& programFolder, int exitCode) {
    return CannotOpen(programFolder) +
           Format(Utf8ToAnsi(": žádný prohlížeč ji nezobrazil (xdg-open skončil s kódem %d).").c_str(), exitCode);
}

}  // namespace sg
