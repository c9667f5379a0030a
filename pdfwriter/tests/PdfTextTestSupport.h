#pragma once

// A document open on one page, with the font service over the Liberation fonts only, for the
// tests of the fonts and the text output.

#include "pdfwriter/document/TPDFDocument.h"
#include "pdfwriter/document/TPDFFontRegistry.h"
#include "pdfwriter/document/TPDFPageText.h"
#include "pdfwriter/tests/FontTestSupport.h"
#include "pdfwriter/tests/PdfTestSupport.h"
#include "platform/fonts/TSystemFontService.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace sg::test {

inline const char* const kLiberationDir = "/usr/share/fonts/truetype/liberation2";

// One service for every test: the font list is read once.
inline TSystemFontService& LiberationFonts() {
    static TSystemFontService service({.defaultCharset = 238, .systemFonts = false, .fontDirs = {kLiberationDir}});
    return service;
}

class TextPageTest : public ::testing::Test {
protected:
    ScratchFolder dir_{"pdftext"};
    std::filesystem::path path_ = dir_.Root() / "out.pdf";
    TPDFDocument doc_{FixedEnvironment()};
    std::unique_ptr<TPDFFontRegistry> fonts_;
    std::unique_ptr<TPDFPageText> text_;

    void SetUp() override {
        SG_REQUIRE_LIBERATION();
        ASSERT_TRUE(dir_.Ok());
        doc_.SetFileName(path_.string());
        doc_.SetResolution(72);
        doc_.BeginDoc();
        fonts_ = std::make_unique<TPDFFontRegistry>(doc_, LiberationFonts());
        text_ = std::make_unique<TPDFPageText>(Page(), *fonts_);
    }

    TPDFPage& Page() { return *doc_.CurrentPage(); }
    std::string Content() { return Page().Content().Text(); }
    // The content written since the page was opened, without its opening "q".
    std::string Drawn() {
        const std::string all = Content();
        return all.rfind("q\r\n", 0) == 0 ? all.substr(3) : all;
    }
    std::string Finish() {
        text_.reset();
        doc_.EndDoc();
        return ReadFile(path_);
    }
};

}  // namespace sg::test
