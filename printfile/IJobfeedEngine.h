#pragma once

#include "base/files/TFileIdentity.h"
#include "printfile/TJobfeedOptions.h"

#include <string>

namespace sg {

// What became of a file handed to the print engine.
enum class TPrintResult {
    Printed,  // the output is complete
    Failed,   // nothing complete came out; the engine has said why
    InUse,    // another program still has the file open for writing: left alone for later
    // Nobody writes it, but it changed a moment ago (an empty file just made, or a writer that
    // never paused long enough): its writer may not be done, and it is left alone for later.
    StillWritten,
};

// What Jobfeed needs of the print engine and the printer layer.
class IJobfeedEngine {
public:
    virtual ~IJobfeedEngine() = default;

    // Whether the job has somewhere to go: an installed printer, or the internal PDF writer when
    // the settings or the options choose it.
    virtual bool CanPrint(const TJobfeedOptions& options) = 0;
    // Prints the file (a file-system name) with the settings and the options' overrides: every
    // copy, the PDF made again when a dialog asks for it. Printer name, port and password are
    // Windows text here. checked is the file that Jobfeed checked (empty: whatever the name leads
    // to): when the name leads to another file by the time the engine opens it, nothing is
    // printed. The engine shows its own errors.
    virtual TPrintResult PrintFile(const std::string& fileName, const TJobfeedOptions& options,
                                   const TFileIdentity& checked) = 0;
    // Signs the PDF (a file-system name) in place with the options' signing setting (-N), or
    // opens the sign dialog for it (-Z). True when it was signed; the engine shows its own errors.
    virtual bool SignFile(const std::string& /*fileName*/, const TJobfeedOptions& /*options*/) { return false; }
};

}  // namespace sg
