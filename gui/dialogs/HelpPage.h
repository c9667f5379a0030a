#pragma once

#include <functional>
#include <string>

class QObject;

namespace sg {

// Opens the programs' help at the context (HelpFile.h) in the desktop's browser. A page that is
// missing or that no program can show is reported to onFailure (a Windows-1250 message): at once,
// or from the event loop once the desktop's opener has given up. The watch of the opener ends
// with owner.
void OpenHelpPage(QObject* owner, const std::string& programFolder, int context,
                  std::function<void(const std::string& message)> onFailure);
// The same, the failure in an error box.
void ShowHelpPage(const std::string& programFolder, int context);

}  // namespace sg
