#pragma once

#include "base/text/Ansi.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace sg::test {

// The settings file of a monitor run on a private folder: every print folder under root prints
// into root/PDF with the internal PDF writer, named after the spool file; the scan pass comes only
// after the long delay, so a file printed sooner came through the watch; the update check is off,
// so no test run reaches for the update server. Written as the programs write it: Windows-1250,
// CR LF. With a printer (a CUPS queue) and a delay, the folders print there instead (it is the
// main printer too), with a pass every delay seconds. A folder named in folderPrinters prints on
// the printer given there ("" the internal PDF writer) whatever the others do.
inline std::filesystem::path WriteMonitorSettings(const std::filesystem::path& root,
                                                  const std::vector<std::string>& folders,
                                                  const std::string& printer = {}, int delay = 60,
                                                  const std::map<std::string, std::string>& folderPrinters = {}) {
    const std::string pdf = "PDF - vestavěná tiskárna Spoolgateu";
    const std::string target = printer.empty() ? pdf : printer;
    std::string text = "[System]\r\nPrinterName=" + target + "\r\nPDFPrinterName=" + pdf +
                       "\r\nPDFAutoSave=1\r\nPDFFilePath=" + (root / "PDF").string() +
                       "\r\nPDFAutosaveNameType=0\r\nPDFExistsFileAction=1\r\nOpenAfterSave=0"
                       "\r\nShowPDFAfterSave=0\r\nDelay=" +
                       std::to_string(delay) + "\r\nCheckWebUpdates=0\r\n\r\n[Paths]\r\n";
    int index = 0;
    for (const std::string& folder : folders) {
        const auto own = folderPrinters.find(folder);
        const std::string folderTarget = own == folderPrinters.end() ? target : own->second.empty() ? pdf : own->second;
        text += "Path" + std::to_string(index++) + "=" + (root / folder).string() + "#*.TXT#852#1#1#" + folder + "#" +
                folderTarget + "#0#0#0#0#1\r\n";
    }
    const std::filesystem::path file = root / "SPOOLGATE.INI";
    std::ofstream(file, std::ios::binary) << Utf8ToAnsi(text);
    return file;
}

}  // namespace sg::test
