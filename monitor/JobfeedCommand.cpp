/*
 * Builds the argument list that hands one spool file to Jobfeed. It chooses between the folder's
 * printer setup and the monitor's settings, and converts the printer name into the folder's DOS
 * code page so that Jobfeed can read it with -K.
 */
#include "monitor/JobfeedCommand.h"

#include "base/SpoolgateError.h"
#include "base/files/PathNames.h"
#include "base/text/CodePage.h"

namespace sg {

std::string ConvParamToCodePage(const std::string& text, int codePage) {
    // A code page of zero or below asks for no conversion, and the text passes as it is.
    if (codePage <= 0) return text;
    try {
        // A code page the conversion cannot handle throws SpoolgateError; catching it sends the
        // Windows text unchanged instead of failing the whole command.
        return ConvertWinToDosCodePage(text, codePage);
    } catch (const SpoolgateError&) { return text; }
}

TProcessCommand BuildJobfeedCommand(const std::string& program, const std::string& fileName, const TPathRec& path,
                                    const TMonitorSettings& settings, bool pathPrinterInstalled) {
    std::string printer = settings.PrinterName;
    int paper = settings.PrinterPageFormat;
    int bin = settings.PrinterBin;
    int orientation = settings.PageOrientation;
    // The folder's four values replace the settings' together, and only when it names a printer
    // that is installed. A folder whose printer is missing falls back wholly to the settings'
    // printer, paper, bin and orientation, so the two are never mixed.
    if (!path.Printer.empty() && pathPrinterInstalled) {
        printer = path.Printer;
        paper = path.PrinterPageFormat;
        bin = path.PrinterBin;
        orientation = path.PageOrientation;
    }

    // By its absolute name: Jobfeed runs in the program's folder, and takes "-..." for a switch.
    TProcessCommand command{program, {ExpandFileName(fileName), "-K=" + std::to_string(path.CodePage)}};
    std::vector<std::string>& args = command.Arguments;
    // ControlCodeType 0 adds no -S switch, 1 gives HP, and every value above 1 gives EP.
    if (path.ControlCodeType == 1)
        args.push_back("-S=HP");
    else if (path.ControlCodeType > 1)
        args.push_back("-S=EP");
    if (!printer.empty()) args.push_back("-T=" + ConvParamToCodePage(printer, path.CodePage));
    if (paper != 0) args.push_back("-F=" + std::to_string(paper));
    if (bin != 0) args.push_back("-B=" + std::to_string(bin));
    if (orientation != 0) args.push_back("-O=" + std::to_string(orientation));
    // Copies of 0 or 1 leave -C out, so Jobfeed prints its single default copy.
    if (path.Copies > 1) args.push_back("-C=" + std::to_string(path.Copies));
    if (!settings.IniFile.empty()) args.push_back("-I=" + settings.IniFile);
    return command;
}

}  // namespace sg
