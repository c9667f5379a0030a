/*
 * Sends text from the page engine through TDeviceOutput with the real PDF metafile converter and
 * Liberation fonts, and reads the text back with pdftotext. SetUp gives the converter services a
 * font-based measurer, the shared font service and a text output for each page. It also points the
 * engine's settings at a scratch folder with automatic PDF saving. One test prints a spooled file
 * into the PDF that the internal writer saves. The other starts a page job on a raw CUPS test
 * queue and reads the job's data; both tests skip when the fonts or the server are missing.
 */
#include "engine/output/TDeviceOutput.h"

#include "DeviceOutputStandIns.h"
#include "engine/IPdfDelivery.h"
#include "engine/TPrintObject.h"
#include "engine/output/PdfMetafileConverter.h"
#include "pdfwriter/metafile/TEMWPageTextOutput.h"
#include "platform/fonts/TSystemFontService.h"
#include "platform/metafile/TFontServiceMeasurer.h"
#include "platform/printing/TCupsPrinterSystem.h"
#include "settings/ProductFolders.h"
#include "testsupport/CupsTestServer.h"
#include "testsupport/FakePrinterSystem.h"
#include "testsupport/ScriptedEngineHost.h"
#include "testsupport/SettingsFiles.h"
#include "testsupport/SkipRules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace sg {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

const char* const kLiberation = "/usr/share/fonts/truetype/liberation2";

TSystemFontService& Fonts() {
    // Built once, on the first call, with charset 238 and only the Liberation folder, so the
    // measurer and every page's text output share the same fonts.
    static TSystemFontService service({.defaultCharset = 238, .systemFonts = false, .fontDirs = {kLiberation}});
    return service;
}

// The whole road with the real converter and fonts: text drawn by the engine comes out of the
// PDF as text, in the internal writer's PDF and in a printer's page job alike.
class DeviceOutputTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kLiberation)) SG_SKIP_MISSING_TOOL() << "no Liberation fonts";
        services.Measurer = &measurer;
        services.Fonts = &Fonts();
        // Each PDF page gets its own text output, bound to that page and to the shared font
        // service.
        services.TextOutput = [](TPDFPage& page) -> std::unique_ptr<IEMWTextOutput> {
            return std::make_unique<TEMWPageTextOutput>(page, Fonts());
        };
        engine.Ini.IniFileName = dir.Root() / "SPOOLGATE.INI";
        engine.Ini.PDFPrinterName = "";
        engine.Ini.DocT602 = false;
        engine.Ini.PcFand = false;
        engine.Ini.IniFontByDoc = false;
        // With automatic saving and no opening after the save, the first test finds the PDF at
        // dir/pdf under the spooled file's name, JOB.PDF.
        engine.Ini.PDFFilePath = (dir.Root() / "pdf").string();
        engine.Ini.PDFAutoSave = true;
        engine.Ini.OpenAfterSave = false;
        engine.Ini.PDFExistsFileAction = 2;
    }

    std::string Spool(const std::string& data) {
        test::WriteBytes(dir.Root() / "JOB.TXT", data);
        return dir.Root() / "JOB.TXT";
    }

    std::string Text(const std::string& pdf) {
        test::WriteBytes(dir.Root() / "out.pdf", pdf);
        // Stderr is merged into the result, so a pdftotext failure shows up in the text that the
        // assertions match.
        return test::RunCommand("pdftotext -layout " + (dir.Root() / "out.pdf").string() + " - 2>&1");
    }

    test::ScratchFolder dir;
    test::ScriptedEngineHost host;
    TFontServiceMeasurer measurer{Fonts()};
    TPDFMetafileServices services;
    TPrintObject engine{host};
};

TEST_F(DeviceOutputTextTest, InternalPdfHoldsTheText) {
    test::FakePrinterSystem printers;
    TDeviceOutput output(engine, printers, measurer, PdfMetafileConverter(services), UnavailablePdfDelivery());
    test::CanvasPageEngine pages(output);
    engine.SetOutput(&output);
    engine.SetPageEngine(&pages);
    // The form feed makes CanvasPageEngine start a second page, so each line lands on its own PDF
    // page; the host's errors are printed if the job fails.
    ASSERT_TRUE(engine.PrintFile(Spool("Faktura 2026\r\n\fStrana dva\r\n"), nullptr, true)) << test::HostErrors(host);
    const std::string text = Text(test::ReadBytes(dir.Root() / "pdf" / "JOB.PDF"));
    EXPECT_THAT(text, HasSubstr("Faktura 2026"));
    EXPECT_THAT(text, HasSubstr("Strana dva"));
}

TEST_F(DeviceOutputTextTest, PrinterPageJobHoldsTheText) {
    if (const std::string why = test::CupsTestServer::UnavailableReason(); !why.empty()) SG_SKIP_MISSING_TOOL() << why;
    test::CupsTestServer cups;
    cups.AddRawQueue("Laser");  // a raw queue keeps the PDF as it was sent
    TCupsPrinterSystem printers;
    TDeviceOutput output(engine, printers, measurer, PdfMetafileConverter(services), UnavailablePdfDelivery());
    test::CanvasPageEngine pages(output);
    engine.SetOutput(&output);
    engine.SetPageEngine(&pages);
    engine.Ini.PrinterName = "Laser";
    // Starts the page job directly rather than through PrintFile; InitLayout and PrintLine then
    // draw on the output's canvas, and EndOutput sends the job.
    output.StartPrinter("Laser", {}, "Spoolgate: text");
    pages.InitLayout(true);
    pages.PrintLine("Objednávka 17");
    output.EndOutput();
    // Only the ASCII prefix of the drawn line is matched in the job's data, as read back through
    // the output's last job id.
    EXPECT_THAT(Text(cups.WaitForJob("Laser", output.LastJobId()).data), HasSubstr("Objedn"));
}

}  // namespace
}  // namespace sg
