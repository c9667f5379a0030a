/*
 * Opens the help; on failure a stop box names the help file.
 */
#include "gui/HelpPage.h"

#include "base/Ansi.h"
#include "base/HelpFile.h"
#include "gui/GDialogs.h"

namespace sg {

void ShowHelpPage(const std::string& programFolder, int context) {
    if (ShowHelp(programFolder, context)) return;
    // Adds a slash only where the folder is non-empty and lacks one.
    const std::string folder =
        programFolder.empty() || programFolder.back() == '/' ? programFolder : programFolder + '/';
    StopMsgDlg(Utf8ToAnsi("Nápovědu [") + Utf8ToAnsi(folder + kHelpFileName) + Utf8ToAnsi("] nelze otevřít."));
}

}  // namespace sg
