// A DOS program in DOSBox prints into a print folder, and the running Spoolgate makes the PDF.
//
// DOSBox as Debian ships it (0.74) cannot capture a printer port: the print folder is mounted as
// a drive and the DOS program prints into a file in its KTISKU\ folder. The emulator runs without
// a display or sound (SDL's dummy drivers), its commands given with -c.
#include "testsupport/ChildProcess.h"
#include "testsupport/MonitorInstallation.h"
#include "testsupport/MonitorProcess.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/SettingsFiles.h"
#include "testsupport/SkipRules.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace sg {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::ChildProcess;
using test::WaitUntil;

// The emulator's program file; empty when it is not installed.
std::string DosboxProgram() {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const fs::path candidate = fs::path(folder) / "dosbox";
        if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

class DosboxEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        dosbox_ = DosboxProgram();
        if (dosbox_.empty()) SG_SKIP_MISSING_TOOL() << "DOSBox is not installed";
        fs::create_directories(root_ / "dosapp");
        installation_.AddToEnvironment("SDL_VIDEODRIVER", "dummy");
        installation_.AddToEnvironment("SDL_AUDIODRIVER", "dummy");
    }
    void TearDown() override {
        monitor_.Kill();
        if (HasFailure()) scratch_.Keep();
    }

    std::vector<std::pair<std::string, std::string>> Environment() const { return installation_.Environment(); }

    std::string dosbox_;
    // A short name: the message layer's socket lives under it, and socket names are short.
    test::ScratchFolder scratch_{"dos"};
    test::MonitorInstallation installation_{scratch_.Root(), {"prodej"}};
    const fs::path root_ = installation_.Root();
    test::MonitorProcess monitor_{installation_, SG_SPOOLGATE_PROGRAM};
};

TEST_F(DosboxEndToEnd, DosProgramPrintsIntoTheMountedFolder) {
    monitor_.Start();
    ASSERT_TRUE(WaitUntil([&] { return monitor_->InotifyWatchCount() >= 2; }, 20s)) << monitor_->Stderr();

    // What a DOS program prints: PCL in code page 852 ("Kovovýroba, Žižkova 12").
    std::ofstream(root_ / "dosapp" / "FAKTURA.PRN", std::ios::binary) << "\x1b"
                                                                         "EFaktura 2026/0815\r\n"
                                                                         "Kovov\xecroba, \xa6i\xa7kova 12\r\n\x0c";
    std::string out;
    const int exit = ChildProcess::Run(
        dosbox_,
        {"-c", "mount c " + (root_ / "prodej").string(), "-c", "mount d " + (root_ / "dosapp").string(), "-c",
         "c:", "-c", "copy d:\\FAKTURA.PRN c:\\KTISKU\\FAKTURA.TXT", "-c",
         "echo Dodaci list 17> c:\\KTISKU\\DODACI.TXT", "-c", "exit"},
        Environment(), (root_ / "dosbox").string(), &out, nullptr, 60s);
    ASSERT_EQ(exit, 0) << out;

    const fs::path invoice = root_ / "PDF" / "FAKTURA.PDF";
    const fs::path note = root_ / "PDF" / "DODACI.PDF";
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(invoice) && fs::exists(note); }, 30s)) << monitor_->Stderr();
    EXPECT_TRUE(WaitUntil([&] { return fs::is_empty(root_ / "prodej" / "KTISKU"); }, 10s));
    const std::string text = test::RunCommand("pdftotext -layout '" + invoice.string() + "' - 2>&1");
    EXPECT_NE(text.find("Faktura 2026/0815"), std::string::npos) << text;
    EXPECT_NE(text.find("Kovovýroba, Žižkova 12"), std::string::npos) << text;
    EXPECT_NE(test::RunCommand("pdftotext '" + note.string() + "' - 2>&1").find("Dodaci list 17"), std::string::npos);
}

}  // namespace
}  // namespace sg
