#pragma once

#include <string>

namespace sg {

// Opens the programs' help at the context (HelpFile.h); when it cannot be opened, says so in an
// error box naming the page.
void ShowHelpPage(const std::string& programFolder, int context);

}  // namespace sg
