/*
 * Carries one spool file at a time into the engine's PrintSpoolFile, and copies the test-print
 * settings between a plain record and the engine's settings object.
 */
#include "monitor/TEnginePrinter.h"

#include "engine/PrintSpoolFile.h"

namespace sg {

bool TEnginePrinter::PrintFile(const std::string& fileName, const TPathRec& path, const TFileIdentity& checked) {
    // Each file starts with preview off and the cancel flag cleared, so a cancel left set by an
    // earlier file is reset before this file prints.
    engine_.Request.Preview = false;
    engine_.Request.Cancelled = false;
    if (queues_ != nullptr) queues_->StartFile();
    // The scope lives until PrintSpoolFile returns, so it covers the whole print of this file.
    const TJournaledPrinterSystem::TFileScope scope(printers_, fileName, checked);
    return PrintSpoolFile(engine_, fileName, &path, false, checked);
}

namespace {

// The fixed order of the five fonts is what lets FontCharsets be matched to fonts by index, both
// when reading and when writing.
std::vector<TFont*> PitchFonts(TIniPrint& ini) {
    return {&ini.Font10CPI, &ini.Font12CPI, &ini.Font15CPI, &ini.Font17CPI, &ini.Font20CPI};
}

}  // namespace

TTestPrintSettings TEnginePrinter::TestPrintSettings() const {
    TTestPrintSettings settings;
    settings.IniFontByDoc = engine_.Ini.IniFontByDoc;
    settings.PDFAutoSave = engine_.Ini.PDFAutoSave;
    for (const TFont* font : PitchFonts(engine_.Ini)) settings.FontCharsets.push_back(font->Charset);
    return settings;
}

void TEnginePrinter::SetTestPrintSettings(const TTestPrintSettings& settings) {
    engine_.Ini.IniFontByDoc = settings.IniFontByDoc;
    engine_.Ini.PDFAutoSave = settings.PDFAutoSave;
    const std::vector<TFont*> fonts = PitchFonts(engine_.Ini);
    // A shorter FontCharsets list leaves the remaining fonts' charsets as they were; extra entries
    // are ignored.
    for (std::size_t i = 0; i < fonts.size() && i < settings.FontCharsets.size(); ++i) {
        fonts[i]->Charset = settings.FontCharsets[i];
    }
}

}  // namespace sg
