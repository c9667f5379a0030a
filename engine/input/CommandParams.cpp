#include "engine/input/CommandParams.h"

#include "base/text/GStrUtils.h"
#include "base/text/TCharSet.h"

namespace sg {

std::string GetCommandParam(std::string_view param, int n) {
    if (param.empty() || n < 1) return {};
    const TCharSet separators{';', '\t', '\x02'};
    const std::string word = SExtractWord(n, param, separators, true, true);
    return SStrTran(SStrTran(word, "#STREDNIK#", ";"), "#RIGHTBRACE#", "}");
}

}  // namespace sg
