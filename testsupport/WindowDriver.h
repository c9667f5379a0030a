#pragma once

#include <string>
#include <utility>
#include <vector>

namespace sg::test {

// The environment that loads the window driver (WindowDriverPlugin) into one of our programs
// that a test starts on Qt's offscreen platform: once the top-level window of the object name
// window shows, the driver presses its button of the object name button, or, for "close", its
// close box. Runs the program's own event loop, as for a user.
std::vector<std::pair<std::string, std::string>> WindowDriverEnvironment(const std::string& window,
                                                                         const std::string& button);

}  // namespace sg::test
