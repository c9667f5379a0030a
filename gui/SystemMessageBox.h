#pragma once

#include <string>

namespace sg {

// The plain message boxes of the programs. Without a display (no DISPLAY or WAYLAND_DISPLAY, or
// Qt's offscreen platform) nobody could click them, so their text goes to standard error instead
// and questions take their default answer: the programs then run from scripts, services and CI.
// Texts are Windows-1250.

enum class TMessageIcon { Information, Warning, Error, Question };

// Before the application object exists: without a display, Qt is told to use its offscreen
// platform, so that the program starts at all.
void PrepareQtPlatform();

// Whether boxes are shown on a screen.
bool HasDisplay();

void ShowMessageBox(const std::string& caption, const std::string& text, TMessageIcon icon);
// Yes/No; without a display the default answer, written out with the question.
bool AskYesNo(const std::string& caption, const std::string& text, bool defaultAnswer);

}  // namespace sg
