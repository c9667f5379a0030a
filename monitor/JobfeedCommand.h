#pragma once

#include "base/process/Process.h"
#include "monitor/TMonitorSettings.h"

#include <string>

namespace sg {

// The command that hands one spool file to Jobfeed, one argv entry each:
//   <file>  -K=<code page>  [-S=HP | -S=EP]  [-T=<printer>]  [-F=<paper>] [-B=<bin>] [-O=<orientation>]
//   [-C=<copies>]  [-I=<settings file>]
// The file goes as its own entry with its bytes unchanged (the name on the disk, made absolute), so
// that Jobfeed finds it whatever letters and blanks it holds. The printer name travels in the folder's DOS code
// page, as Jobfeed reads it with -K. The printer, paper, bin and orientation are the folder's when
// its printer is installed (pathPrinterInstalled), else the settings'; zero values and one copy are
// left out. Jobfeed reads the settings file the monitor reads, wherever it lies, named as it is
// on the disk.
TProcessCommand BuildJobfeedCommand(const std::string& program, const std::string& fileName, const TPathRec& path,
                                    const TMonitorSettings& settings, bool pathPrinterInstalled);

// Windows text into the folder's DOS code page; a code page without a table keeps the text.
std::string ConvParamToCodePage(const std::string& text, int codePage);

}  // namespace sg
