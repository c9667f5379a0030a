#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <string>

namespace sg {

// What the input passes and the page engine ask of the job around them.

// The job's ReportError: a message (Windows-1250) and the exception behind it, when there is one.
using TJobErrorReporter = std::function<void(const std::string& message, const std::exception* error)>;

// FindPrinter of the output side: the printer's name as the system lists it, or nothing when no
// installed printer has that name.
using TPrinterLookup = std::function<std::optional<std::string>(const std::string& name)>;

}  // namespace sg
