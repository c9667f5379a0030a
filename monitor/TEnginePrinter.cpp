#include "monitor/TEnginePrinter.h"

#include "engine/PrintSpoolFile.h"

namespace sg {

bool TEnginePrinter::PrintFile(const std::string& fileName, const TPathRec& path) {
    engine_.Request.Preview = false;
    engine_.Request.Cancelled = false;
    return PrintSpoolFile(engine_, fileName, &path, false);
}

}  // namespace sg
