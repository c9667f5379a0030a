#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sg {

// The fixed vocabulary of actions that a control code can trigger: 94 names, each with the Czech
// description that the setup program shows in place of the name.

inline constexpr int CodeActionCount = 94;

// The action names in their fixed order ("NoAction", "FontSize10CPI", ...).
const std::vector<std::string>& CodeActionNames();

// Fills the list with the 94 descriptions (Windows-1250) in the order of the names.
void LoadActionsToList(std::vector<std::string>& list);

// Description (Windows-1250) to action name and back: exact, case-sensitive lookups; empty when
// nothing matches.
std::string TxtActionToAction(std::string_view description);
std::string ActionToStrAction(std::string_view name);

bool IsCodeAction(std::string_view name);

// Actions whose parameter is text (a file name, an address, a font ...); every other action with
// an end character takes a number.
bool IsTextAction(std::string_view name);

}  // namespace sg
