#pragma once

#include <string>
#include <string_view>

namespace sg {

// What an exception's text adds to the message it is reported with, so that a report says each
// thing once: nothing when the message already holds the text, the rest when the text begins
// with the message (a headline and its reason), else the whole text. Blanks, line ends and the
// punctuation that joined the two are left off the ends.
std::string ExceptionDetail(std::string_view message, std::string_view exceptionText);

}  // namespace sg
