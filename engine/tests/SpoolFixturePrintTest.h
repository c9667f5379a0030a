#pragma once

// The print of a spool file through the whole engine into a PDF of the internal writer (or to the
// printers given), with the Liberation fonts alone.

#include "engine/IPdfDelivery.h"
#include "engine/PrintSpoolFile.h"
#include "engine/TPrintObject.h"
#include "engine/output/TPrintEngineAssembly.h"
#include "testsupport/FakePrinterSystem.h"
#include "testsupport/InternalPdfJob.h"
#include "testsupport/ScriptedEngineHost.h"
#include "testsupport/SettingsFiles.h"
#include "testsupport/SkipRules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace sg::test {

inline const char* const kLiberation = "/usr/share/fonts/truetype/liberation2";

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

class SpoolFixturePrintTest : public ::testing::TestWithParam<SpoolCase> {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kLiberation)) SG_SKIP_MISSING_TOOL() << "no Liberation fonts";
        SetUpInternalPdfJob(job, codes, path, (dir.Root() / "").parent_path());
        job.Request.OnError = [this](const std::string& message, const std::exception*) { errors += message + "\n"; };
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
        TPrintEngineAssembly engine(job, printers, UnavailablePdfDelivery(),
                                    {.defaultCharset = 238, .systemFonts = false, .fontDirs = {kLiberation}});
        if (!PrintSpoolFile(job, spool.string(), &path, false)) return -1;
        return engine.Output().LastJobId();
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

    ScratchFolder dir;
    ScriptedEngineHost host;
    TPrintObject job{host};
    TCodeList codes;
    TPathRec path;
    std::string errors;
};

}  // namespace sg::test
