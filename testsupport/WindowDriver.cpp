#include "testsupport/WindowDriver.h"

namespace sg::test {

std::vector<std::pair<std::string, std::string>> WindowDriverEnvironment(const std::string& window,
                                                                         const std::string& button) {
    return WindowDriverEnvironment(std::vector<std::string>{window + "/" + button});
}

std::vector<std::pair<std::string, std::string>> WindowDriverEnvironment(const std::vector<std::string>& steps) {
    // Qt looks for generic plugins in "generic/" below every folder of QT_PLUGIN_PATH, besides
    // its own folders; it splits the list of plugins at ",".
    std::string joined;
    for (const std::string& step : steps) joined += (joined.empty() ? "" : ";") + step;
    return {{"QT_QPA_PLATFORM", "offscreen"},
            {"QT_PLUGIN_PATH", SG_TEST_PLUGIN_DIR},
            {"QT_QPA_GENERIC_PLUGINS", "sgwindowdriver:" + joined}};
}

}  // namespace sg::test
