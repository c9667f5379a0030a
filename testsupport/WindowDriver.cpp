#include "testsupport/WindowDriver.h"

namespace sg::test {

std::vector<std::pair<std::string, std::string>> WindowDriverEnvironment(const std::string& window,
                                                                         const std::string& button) {
    // Qt looks for generic plugins in "generic/" below every folder of QT_PLUGIN_PATH, besides
    // its own folders.
    return {{"QT_QPA_PLATFORM", "offscreen"},
            {"QT_PLUGIN_PATH", SG_TEST_PLUGIN_DIR},
            {"QT_QPA_GENERIC_PLUGINS", "sgwindowdriver:" + window + "/" + button}};
}

}  // namespace sg::test
