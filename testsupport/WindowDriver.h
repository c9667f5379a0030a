#pragma once

#include <string>
#include <utility>
#include <vector>

namespace sg::test {

// The environment that loads the window driver (WindowDriverPlugin) into one of our programs
// that a test starts on Qt's offscreen platform: once the top-level window of the object name
// window shows, the driver presses its button of the object name button, or, for "close", its
// close box. Runs the program's own event loop, as for a user; the click goes in as a user's does
// (a window that a modal window blocks takes none).
std::vector<std::pair<std::string, std::string>> WindowDriverEnvironment(const std::string& window,
                                                                         const std::string& button);

// The same for several steps, one after another, each "<window>/<what>": what is a button (its
// object name, or else its caption without "&"), "close" for the close box, "key:<key>" for a key
// (Esc, Return, ...), "<field>=<text>" to click into the field and type the text (ASCII), or
// "gone" to wait until the window no longer shows. A
// window is named by its object name or its class name. The driver says each step it takes on
// standard error ("sgwindowdriver: <step>").
std::vector<std::pair<std::string, std::string>> WindowDriverEnvironment(const std::vector<std::string>& steps);

}  // namespace sg::test
