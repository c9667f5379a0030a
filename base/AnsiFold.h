#pragma once

#include <string>
#include <string_view>

namespace sg {

// Case folding of Windows-1250 text for comparing names (ini sections and keys): ASCII letters
// and the accented letters of the code page fold to lower case; every other byte stays.
char AnsiFoldCase(char c);
std::string AnsiFolded(std::string_view text);
bool AnsiSameText(std::string_view a, std::string_view b);

}  // namespace sg
