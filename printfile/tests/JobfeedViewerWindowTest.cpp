// The real Jobfeed showing the PDF it stored in the program's own viewer, on a real X display of
// 1280 x 1024 at twice the scale: the viewer window lies on the screen and goes with Esc or Ctrl+W
// pressed there, and Jobfeed then ends.
#include "base/text/Ansi.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/SkipRules.h"
#include "testsupport/XSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sg {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Each of the two keys gets a fresh Jobfeed run over the same scratch folder; the window sought
// must be the viewer's own, with a frame, before its place on the screen and its closing are
// checked.
TEST(JobfeedViewerWindow, EscOrCtrlWClosesItOnTheScreenAtTwiceTheScale) {
    // Without a usable X session the test is skipped, with the non-empty reason as the skip
    // message.
    if (const std::string why = test::XSession::UnavailableReason(); !why.empty()) SG_SKIP_MISSING_TOOL() << why;
    test::ScratchFolder dir("jobfeed-viewer");
    // The display size here is the bound that the frame checks below compare against.
    test::XSession x(dir.Root() / "x", 1280, 1024);
    for (const char* sub : {"home", "run", "PDF", "data"}) fs::create_directories(dir.Root() / sub);
    // The runtime folder is made owner-only, as the XDG base directory rules require of
    // XDG_RUNTIME_DIR.
    fs::permissions(dir.Root() / "run", fs::perms::owner_all, fs::perm_options::replace);
    const std::string pdf = "PDF - vestavěná tiskárna Spoolgateu";
    // The settings make the built-in PDF printer the printer, save the PDF on their own into the
    // PDF folder and open it afterwards in the internal viewer; the text goes through Utf8ToAnsi
    // because the printer's name is not ASCII.
    const std::string ini =
        dir.Write("SPOOLGATE.INI", Utf8ToAnsi("[System]\r\nPrinterName=" + pdf + "\r\nPDFPrinterName=" + pdf +
                                              "\r\nPDFAutoSave=1\r\nPDFFilePath=" + dir / "PDF" +
                                              "\r\nPDFAutosaveNameType=0\r\nPDFExistsFileAction=1\r\nOpenAfterSave=1"
                                              "\r\nUseInternalPDFViewer=1\r\n"));
    std::vector<std::pair<std::string, std::string>> environment = {{"HOME", dir / "home"},
                                                                    {"XDG_RUNTIME_DIR", dir / "run"},
                                                                    {"XDG_DATA_HOME", dir / "data"},
                                                                    {"CUPS_SERVER", "127.0.0.1:1"},
                                                                    {"QT_SCALE_FACTOR", "2"}};
    // The X session's own variables are appended, so Jobfeed draws on that display and not on any
    // other.
    for (const auto& variable : x.Environment()) environment.push_back(variable);

    for (const char* key : {"Escape", "ctrl+w"}) {
        SCOPED_TRACE(key);
        const std::string invoice = (dir.Root() / "FAKTURA.TXT").string();
        // The invoice is copied again on each pass, overwriting the earlier copy, so the second
        // key gets the same input as the first.
        fs::copy_file(fs::path(SG_DEMO_DIR) / "FAKTURA.TXT", invoice, fs::copy_options::overwrite_existing);
        test::ChildProcess jobfeed(SG_JOBFEED_PROGRAM, {invoice, "-I=" + ini}, environment, dir / "jobfeed");
        // The viewer window, framed by the window manager.
        std::optional<test::XSession::TWindow> window, frame;
        // Polls every 200 ms for up to 60 s for a viewable window at least 200 wide whose parent
        // is not the root, which means the window manager has framed it; windows that fail either
        // check are passed over.
        ASSERT_TRUE(test::WaitUntil(
            [&] {
                for (unsigned long id : x.WindowsOf(jobfeed.Pid())) {
                    window = x.Window(id);
                    if (!window || !window->Viewable || window->Width < 200) continue;
                    frame = x.Window(window->Parent);
                    if (frame && frame->Id != x.Root()) return true;
                }
                return false;
            },
            60s, 200ms))
            << jobfeed.Stderr();
        // The frame, not the client window, is checked, so title bar and borders must lie inside
        // 1280 x 1024 as well.
        EXPECT_GE(frame->ScreenX, 0);
        EXPECT_GE(frame->ScreenY, 0);
        EXPECT_LE(frame->ScreenX + frame->Width, 1280);
        EXPECT_LE(frame->ScreenY + frame->Height, 1024);

        // With --sync, xdotool waits until the window is active, so the key that follows goes to
        // the viewer.
        x.Tool("/usr/bin/xdotool", {"windowactivate", "--sync", std::to_string(window->Id)});
        x.Tool("/usr/bin/xdotool", {"key", key});
        // An exit code of 0 within 20 s shows that closing the viewer ends Jobfeed.
        EXPECT_EQ(jobfeed.WaitForExit(20s), 0) << jobfeed.Stderr();
    }
}

}  // namespace
}  // namespace sg
