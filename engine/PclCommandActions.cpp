#include "engine/PclCommandActions.h"

#include "engine/TPageEngine.h"
#include "engine/TPrintObject.h"
#include "settings/CodeMatching.h"

#include <string>

namespace sg {

void RunPclCommand(TPageEngine& page, std::string_view line, std::size_t pos, TPclReading reading) {
    const TPrintObject& job = page.Job();
    const int codeMode = static_cast<int>(job.Request.CodeMode);
    std::string alone;
    ForEachPclSingle(line, pos, reading, [&](const TPclSingle& single) {
        if (job.Request.Cancelled) return;
        alone.clear();
        single.AppendText(alone);
        if (const std::optional<TCodeMatch> match = page.Codes().Match(codeMode, alone, 0)) page.RunCode(*match);
    });
}

}  // namespace sg
