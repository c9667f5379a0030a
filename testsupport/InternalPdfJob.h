#pragma once

#include "engine/TPrintObject.h"
#include "engine/input/ReservedPrinterNames.h"
#include "settings/FactoryCodes.h"
#include "settings/TPathRec.h"

#include <filesystem>

namespace sg::test {

// A job as the monitor prints it into PDF: the factory control codes, the internal PDF writer
// saving every PDF by itself into dir/pdf under a generated name, and a print folder at dir
// that prints on the internal PDF writer (code page 852, PCL codes).
inline void SetUpInternalPdfJob(TPrintObject& job, TCodeList& codes, TPathRec& path, const std::filesystem::path& dir) {
    DefaultPrintCodes(codes, false);
    ChceckSpecCodes(codes);
    job.Request.CodeList = &codes;
    TIniPrint& ini = job.Ini;
    ini.IniFileName = dir / "SPOOLGATE.INI";
    ini.PrinterName = InternalPdfPrinterName();
    ini.PDFPrinterName = "";
    ini.PDFAutoSave = true;
    ini.PDFFilePath = (dir / "pdf").string();
    ini.PDFAutosaveNameType = 0;
    ini.OpenAfterSave = false;
    ini.PDFExistsFileAction = 2;
    ini.DocT602 = ini.PcFand = ini.IniFontByDoc = false;
    std::filesystem::create_directories(dir / "pdf");
    path.Path = (dir / "").string();
    path.FileSpec = "*.TXT";
    path.CodePage = 852;
    path.ControlCodeType = 1;
    path.Printer = InternalPdfPrinterName();
}

}  // namespace sg::test
