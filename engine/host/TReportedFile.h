#pragma once

#include <string>

namespace sg {

// The file the engine's reports are about while a job (or a signing of the auto-sign pass) runs,
// as a report names it: its name in its letters (Windows-1250), and what it is.
struct TReportedFile {
    enum class TKind { SpoolFile, Pdf };
    std::string Name;  // empty: the reports are about no file
    TKind Kind = TKind::SpoolFile;
};

}  // namespace sg
