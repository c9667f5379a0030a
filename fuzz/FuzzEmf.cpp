// The metafile reader and the converter that turns a recorded page into PDF operators: any bytes
// as a page's metafile, measured and drawn with the Liberation fonts.
#include "pdfwriter/document/TPDFDocument.h"
#include "pdfwriter/document/TPDFPage.h"
#include "pdfwriter/metafile/TEMWPageTextOutput.h"
#include "pdfwriter/metafile/TEMWParser.h"
#include "platform/fonts/TSystemFontService.h"
#include "platform/metafile/EmfReader.h"
#include "platform/metafile/TFontServiceMeasurer.h"
#include "testsupport/FixedPdfEnvironment.h"

#include <cstdint>
#include <exception>
#include <span>

namespace {

sg::TSystemFontService& Fonts() {
    static sg::TSystemFontService fonts([] {
        sg::TSystemFontServiceOptions options;
        options.defaultCharset = 238;
        options.systemFonts = false;
        options.fontDirs = {"/usr/share/fonts/truetype/liberation2"};
        return options;
    }());
    return fonts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    try {
        const sg::emf::Metafile metafile = sg::emf::ReadMetafile(bytes);
        (void)sg::emf::DecodeAll(metafile);
    } catch (const std::exception&) {
        return 0;  // not a metafile: refused with an error
    }
    sg::TPDFDocument document(sg::test::FixedEnvironment());  // the same walk from the same seed
    sg::TPDFPage page(document, 96);
    sg::TFontServiceMeasurer measurer(Fonts());
    sg::TEMWPageTextOutput text(page, Fonts());
    sg::TEMWParser parser(page, measurer, &text, &Fonts());
    try {
        parser.LoadMetafile(bytes);
        parser.Execute();
    } catch (const std::exception&) {
        // Records the writer refuses are listed as failures; a whole page may fail with an error.
    }
    return 0;
}
