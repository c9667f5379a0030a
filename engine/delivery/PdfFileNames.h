#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace sg {

// Names of finished PDFs. Names are Windows-1250 with "/" between folders.

// A date and time by a pattern of the letters the settings use: yyyy or yy year, mm or m month,
// dd or d day, hh or h hour, nn or n minute, ss or s second, zzz milliseconds with leading zeros
// (z or zz without). "/" gives the date separator and ":" the time separator of the system's
// conventions, "..." and '...' copy their contents; every other character is copied. In a name
// of a file, a date separator that would make a folder is not wanted: callers use patterns
// without "/".
std::string FormatDateTimePattern(std::string_view pattern, std::chrono::system_clock::time_point when);

// The name with the extension ".PDF": the extension of the name part replaced (HasFileExtension:
// not the part after a dot inside a report's name, "Faktura č. 7"), or ".PDF" appended. An empty
// name stays empty.
std::string WithPdfExtension(std::string_view name);

// A name that came from the print data, made safe to store under the PDF folder: control bytes
// (a NUL among them) go, "\" becomes "/", and a folder part that is absolute, names a drive or
// climbs with ".." is dropped, so that the data can choose a sub-folder of the PDF folder but
// never a place outside it. A name whose last part is empty or dots alone names no file: "".
std::string ConfinedDataName(std::string_view name);

// True when the name names a folder as well: it holds "/", or the "\" or ":" of a DOS or Windows
// path ("C:\OUT\A.PDF").
bool IncludePath(std::string_view fileName);

}  // namespace sg
