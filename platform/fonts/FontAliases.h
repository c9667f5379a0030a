#pragma once

#include <span>
#include <string_view>

namespace sg {

// Face names that documents, settings and print data use on Windows, and the installed families
// that stand in for them. The table is explicit: a name that is neither installed nor in it is
// not found, never quietly replaced.
struct TFontStandIn {
    const char* family = nullptr;  // an installed family
    // Its advances are those of the Windows face, so it measures as that face, down to the
    // average character width the Windows face's OS/2 table holds (see LegacyAverageWidth).
    bool metricCompatible = false;
};

struct TFontAlias {
    const char* name;          // the Windows face name, as the system spells it
    TFontStandIn standIns[2];  // installed families to use, the first installed one wins
    // True for a TrueType face that Windows has installed: it counts as installed when families
    // are listed. False for a name that Windows only substitutes (a raster font or a printer
    // font name): it can be asked for, but it is not a TrueType face of its own.
    bool listed;
};

// The entry for a face name, compared without regard to ASCII case; nullptr when there is none.
const TFontAlias* FindFontAlias(std::string_view name);

std::span<const TFontAlias> FontAliases();

}  // namespace sg
