/*
 * One process-wide instance, made on first use and returned by reference.
 */
#include "base/text/TFormatSettings.h"

namespace sg {

TFormatSettings& FormatSettings() {
    static TFormatSettings settings;
    return settings;
}

}  // namespace sg
