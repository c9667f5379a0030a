/*
 * Hands out one process-wide TFormatSettings, created on the first call.
 */
#include "base/FormatSettings.h"

namespace sg {

TFormatSettings& FormatSettings() {
    static TFormatSettings settings;
    return settings;
}

}  // namespace sg
