#pragma once

// The print of a spool file through the whole engine into a PDF of the internal writer (or to the
// printers given), with the Liberation fonts alone.

#include "InternalPdfJobTest.h"
#include "testsupport/FakePrinterSystem.h"
#include "testsupport/SettingsFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace sg::test {

// A text line of the layout and the column one of its words must end at (both UTF-8).
struct ColumnCheck {
    std::string line;  // a piece of the line that finds it
    std::string word;
    std::string endsLike;  // a word of another line whose end must be in the same column
};

// One spool file of engine/tests/data/spool (written by make-fixtures.py there) and what its
// PDF must show.
struct SpoolCase {
    const char* file;
    int codePage;
    int controlCodes;  // 0 all, 1 PCL, 2 Epson
    int pages;
    std::vector<std::string> texts;  // UTF-8, each somewhere in the layout
    std::vector<ColumnCheck> columns;
    int frameChars;  // width of the frame on page 1 in characters; 0: none
    double frameCpi;
};

class SpoolFixturePrintTest : public InternalPdfJobTest<::testing::TestWithParam<SpoolCase>> {
protected:
    void SetUp() override {
        InternalPdfJobTest::SetUp();
        path.FileSpec = "*.*";
    }

    static std::string Fixture(const SpoolCase& c) {
        return ReadBytes(std::filesystem::path(SG_TEST_DATA_DIR) / "spool" / c.file);
    }

    // Prints the data as the case's spool file through the printers; the job id when it went
    // to a queue, 0 when it did not, -1 when the print failed.
    int Print(const SpoolCase& c, IPrinterSystem& printers, const std::string& data) {
        path.CodePage = c.codePage;
        path.ControlCodeType = c.controlCodes;
        const std::filesystem::path spool = dir.Root() / c.file;
        WriteBytes(spool, data);
        return PrintThrough(printers, spool);
    }

    // The one PDF that the prints saved; empty when they saved none or more than one.
    std::string OnePdf() const {
        std::vector<std::filesystem::path> pdfs;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Root() / "pdf")) pdfs.push_back(entry.path());
        return pdfs.size() == 1 ? pdfs.front().string() : std::string();
    }

    // Prints the data (the case's own file when none is given) into a PDF; the PDF's path, empty
    // when the print failed.
    std::string PrintToPdf(const SpoolCase& c, const std::string* data = nullptr) {
        FakePrinterSystem printers;
        if (Print(c, printers, data ? *data : Fixture(c)) < 0) return {};
        return OnePdf();
    }
};

}  // namespace sg::test
