#include "monitor/TEnginePrinter.h"

#include "engine/PrintSpoolFile.h"

namespace sg {

bool TEnginePrinter::PrintFile(const std::string& fileName, const TPathRec& path) {
    engine_.Preview = false;
    engine_.Cancelled = false;
    return PrintSpoolFile(engine_, fileName, &path, false);
}

}  // namespace sg
