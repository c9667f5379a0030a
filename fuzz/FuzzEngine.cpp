// The print engine from a spool file to a PDF: any bytes as print data of a print folder with
// code page 852, printed on the internal PDF writer as the monitor prints, once with the PCL codes
// and once with the Epson codes.
#include "engine/IPdfDelivery.h"
#include "engine/PrintSpoolFile.h"
#include "engine/TPrintObject.h"
#include "engine/output/TPrintEngineAssembly.h"
#include "platform/fonts/TSystemFontService.h"
#include "testsupport/FakePrinterSystem.h"
#include "testsupport/FixedPdfEnvironment.h"
#include "testsupport/InternalPdfJob.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/ScriptedEngineHost.h"

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
    static const fs::path folder = [] {
        static const sg::test::ScratchFolder scratch("fuzz-engine");  // removed at the end of the run
        return scratch.Root();
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& dir = Folder();
    const fs::path spool = dir / "FUZZ.TXT";
    std::ofstream(spool, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    sg::test::ScriptedEngineHost host;
    sg::TPrintObject job(host);
    sg::TCodeList codes;
    sg::TPathRec path;
    sg::test::SetUpInternalPdfJob(job, codes, path, dir);
    sg::test::FakePrinterSystem printers;
    printers.AddQueue({"Fuzz", "Fuzz printer", "Generic PCL Laser Printer", ""});
    sg::TSystemFontServiceOptions fonts;
    fonts.defaultCharset = 238;
    fonts.systemFonts = false;
    fonts.fontDirs = {"/usr/share/fonts/truetype/liberation2"};
    for (const int controlCodes : {1, 2}) {
        path.ControlCodeType = controlCodes;
        try {
            sg::TPrintEngineAssembly engine(job, printers, sg::UnavailablePdfDelivery(), fonts);
            // The writer's clock and random source fixed: the same walk from the same seed.
            engine.Output().SetPdfEnvironment(sg::test::FixedEnvironment());
            (void)sg::PrintSpoolFile(job, spool.string(), &path, false);
        } catch (const std::exception&) {
            // The engine reports its errors to the host; one that escapes is still no crash.
        }
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(dir / "pdf", ignored)) fs::remove(entry.path(), ignored);
    }
    return 0;
}
