#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "base/text/TFormatSettings.h"

namespace sg {

// Dates as settings files hold them, in the conventions' short date format: "d" and "dd" day,
// "M"/"m" and "MM"/"mm" month, "yy" and "yyyy" year, "/" the date separator, anything else
// literal ("d.M.yyyy" writes 5.3.2024).
std::string DateToText(std::chrono::year_month_day date, const TFormatSettings& settings = FormatSettings());

// Reads two or three numbers split by the date separator, in the order of the short date format
// (day, month, year for "d.M.yyyy"). A missing year is the current one; a year of one or two
// digits lies within 50 years before or after the current one. False when the text is no valid
// calendar date.
bool TextToDate(std::string_view text, std::chrono::year_month_day& date,
                const TFormatSettings& settings = FormatSettings());

}  // namespace sg
