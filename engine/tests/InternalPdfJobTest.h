#pragma once

#include "engine/IPdfDelivery.h"
#include "engine/PrintSpoolFile.h"
#include "engine/TPrintObject.h"
#include "engine/output/TPrintEngineAssembly.h"
#include "testsupport/InternalPdfJob.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/ScriptedEngineHost.h"
#include "testsupport/SkipRules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace sg::test {

inline const char* const kLiberation = "/usr/share/fonts/truetype/liberation2";

// The tests that print spool files through the whole engine: a job as SetUpInternalPdfJob makes
// it in a scratch folder, with the Liberation fonts alone; what the job reports gathers in errors.
template <class Base = ::testing::Test>
class InternalPdfJobTest : public Base {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kLiberation)) SG_SKIP_MISSING_TOOL() << "no Liberation fonts";
        SetUpInternalPdfJob(job, codes, path, (dir.Root() / "").parent_path());
        job.Request.OnError = [this](const std::string& message, const std::exception*) { errors += message + "\n"; };
    }

    static TSystemFontServiceOptions Fonts() {
        return {.defaultCharset = 238, .systemFonts = false, .fontDirs = {kLiberation}};
    }

    // Prints the spool file through the printers; the job id when it went to a queue, 0 when it
    // did not, -1 when the print failed.
    int PrintThrough(IPrinterSystem& printers, const std::filesystem::path& spool) {
        TPrintEngineAssembly engine(job, printers, UnavailablePdfDelivery(), Fonts());
        if (!PrintSpoolFile(job, spool.string(), &path, false)) return -1;
        return engine.Output().LastJobId();
    }

    ScratchFolder dir;
    ScriptedEngineHost host;
    TPrintObject job{host};
    TCodeList codes;
    TPathRec path;
    std::string errors;
};

}  // namespace sg::test
