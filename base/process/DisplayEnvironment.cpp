/*
 * Answers the display questions from environment variables alone, using getenv and exact string
 * comparison.
 */
#include "base/process/DisplayEnvironment.h"

#include <cstdlib>
#include <cstring>

namespace sg {

namespace {

// A variable that is set but empty counts as unset.
bool EnvSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

bool DisplayNamed() { return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY"); }

bool OffscreenRequested() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    return platform && (std::strcmp(platform, "offscreen") == 0 || std::strcmp(platform, "minimal") == 0);
}

}  // namespace sg
