#pragma once

#include <string>

namespace sg {

// The system's number and date conventions, used by settings files and the user interface. They
// are Czech by default and never come from the process locale. PDF output has its own
// locale-free number formatting.
struct TFormatSettings {
    char DecimalSeparator = ',';
    char ThousandSeparator = ' ';
    char DateSeparator = '.';
    char TimeSeparator = ':';
    std::string ShortDateFormat = "d.M.yyyy";
    std::string LongTimeFormat = "H:mm:ss";
};

// The process-wide conventions. Programs set them at start-up; tests may change and restore them.
TFormatSettings& FormatSettings();

}  // namespace sg
