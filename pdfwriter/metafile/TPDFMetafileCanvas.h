#pragma once

#include "base/SpoolgateError.h"
#include "pdfwriter/document/IPDFPageCanvas.h"
#include "pdfwriter/metafile/TEMWParser.h"
#include "platform/metafile/TEmfCanvas.h"

#include <functional>
#include <memory>
#include <string>

namespace sg {

class IFontService;
class TCanvas;
class IEMWTextOutput;
class TPDFDocument;
class ITextMeasurer;

// A damaged or unconvertible record met while a page was closed, with nobody listening for
// such failures: the page's drawing is incomplete, so the document must not pass for finished.
class TEMWConversionError : public FormatError {
public:
    using FormatError::FormatError;
    const char* ClassName() const noexcept override { return "TEMWConversionError"; }
};

// What the page canvases of a document need besides the document.
struct TPDFMetafileServices {
    // Text measurements for the recorder and the converter (logical units of the reference
    // device); must outlive the document's pages.
    ITextMeasurer* Measurer = nullptr;
    // Which faces are installed TrueType faces; none: every face counts as one.
    IFontService* Fonts = nullptr;
    // The text output of a page; without one, a page with text fails to convert.
    std::function<std::unique_ptr<IEMWTextOutput>(TPDFPage&)> TextOutput;
    // Hears every record that could not be converted (the rest of the page is converted).
    // Without a listener the first page with such a record raises TEMWConversionError when it
    // is closed, after its conversion.
    std::function<void(const TPDFPage&, const TEMWFailure&)> OnFailure;
};

// A PDF page's canvas: the engine draws on a metafile recorder at the reference device's
// resolution, and when the page closes the recorded metafile becomes the page's content.
class TPDFMetafileCanvas : public IPDFPageCanvas {
public:
    TPDFMetafileCanvas(const TPDFMetafileServices& services, const TEmfDevice& device, double resolution);

    // The canvas the engine draws on.
    TEmfCanvas& Drawing() { return recorder_; }

    void Resize(int widthPixels, int heightPixels) override;
    bool HasDrawing() const override;
    void Convert(TPDFPage& page) override;

    // Writes what was recorded so far as a standalone .emf file (ends the recording).
    void SaveToFile(const std::string& path) { recorder_.SaveToFile(path); }

    // The factory a document takes (TPDFDocument::SetCanvasFactory): page canvases at the
    // document's reference resolution.
    static TPDFCanvasFactory Factory(TPDFDocument& document, TPDFMetafileServices services);

private:
    TPDFMetafileServices services_;
    TEmfCanvas recorder_;
    double resolution_;
};

// The current page's canvas to draw on, marked as handed out; null when no page is open or the
// document's pages have no metafile canvas.
TCanvas* GetCanvas(TPDFDocument& document);

// Turns one recorded page into the page's content. A record that fails goes to the services'
// OnFailure listener; without one the page fails with TEMWConversionError.
void ConvertPageMetafile(const std::vector<std::uint8_t>& metafile, TPDFPage& page,
                         const TPDFMetafileServices& services);

}  // namespace sg
