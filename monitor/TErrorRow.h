#pragma once

#include "engine/host/TReportedFile.h"

#include <exception>
#include <string>

namespace sg {

// One row of the monitor's error list, and the line it gives on standard error: the message and
// what the exception's text adds to it (nothing when the message says it already), each on one
// line. A report made while a job runs names the job's file (a spool file, or the PDF the
// auto-sign pass signs), once: where neither text names it, the message ends with it. Texts are
// Windows-1250.
struct TErrorRow {
    std::string Message;
    std::string Exception;

    // file: the file whose job made the report; an empty name for reports of no job.
    static TErrorRow Of(const std::string& message, const std::exception* error, const TReportedFile& file = {});
    // "message :: exception", or the message alone.
    std::string Line() const;
};

// The text with every line end (CR LF, CR or LF) as one blank.
std::string OneLine(const std::string& text);

}  // namespace sg
