#pragma once

#include <string_view>

namespace sg {

// The e-mail address check of the mail dialog and of the mail sender.

// One address: letters, digits and "_.+-" before the "@"; after it a part of letters, digits and
// "-", a ".", and a rest of letters, digits, "-" and "." that ends in a letter or digit. The text
// must be exactly that: no blank, no line break, not even at the end.
bool IsEmailAddress(std::string_view address);

// A list of addresses separated by "," or ";": every item that is not empty or blank must be an
// address (untrimmed, so "a@b.cz, c@d.cz" fails on its blank). An empty text is valid.
bool ValidateEmail(std::string_view text);

}  // namespace sg
