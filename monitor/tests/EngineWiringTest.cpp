// The monitor over the real settings model and print engine.
#include "base/Ansi.h"
#include "monitor/TEnginePrinter.h"
#include "monitor/TSysSettingsStore.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/ScriptedEngineHost.h"

#include <gtest/gtest.h>

namespace sg {
namespace {

TEST(EngineWiring, SettingsLoadIntoTheEngineAndTheMonitor) {
    test::ScratchFolder dir;
    const std::string ini = dir.Write("s.ini",
                                      "[System]\r\nDelay=2,5\r\nExternalPrint=1\r\nRenameFiles=1\r\n\r\n"
                                      "[Paths]\r\nPath0=" +
                                          dir / "tisk" + "#*.TXT#895#1#2#x#\r\n");
    test::ScriptedEngineHost host;
    TPrintObject engine(host);
    TSysSettingsStore store(engine, ini);
    TMonitorSettings settings;
    store.Load(settings);

    ASSERT_EQ(settings.Paths.size(), 1u);
    EXPECT_EQ(settings.Paths[0].Path, dir / "tisk");
    EXPECT_EQ(settings.Paths[0].FileSpec, "*.TXT");
    EXPECT_EQ(settings.Paths[0].CodePage, 895);
    EXPECT_EQ(settings.Paths[0].ControlCodeType, 2);
    EXPECT_FLOAT_EQ(settings.Delay, 2.5f);
    EXPECT_TRUE(settings.ExternalPrint);
    EXPECT_TRUE(settings.RenameFiles);
    EXPECT_EQ(engine.Ini.IniFileName, ini);
    ASSERT_NE(engine.Request.CodeList, nullptr);
    EXPECT_FALSE(engine.Request.CodeList->empty());  // the factory table when the file has none
}

TEST(EngineWiring, AnUnreadableStoredPasswordIsShown) {
    test::ScratchFolder dir;
    const std::string ini = dir.Write("s.ini", "[System]\r\nPDFProtectionType=2\r\nPDFPassword=nenicitelne\r\n");
    test::ScriptedEngineHost host;
    TPrintObject engine(host);
    TSysSettingsStore store(engine, ini);
    TMonitorSettings settings;
    store.Load(settings);
    ASSERT_EQ(settings.DecryptionErrors.size(), 1u);
    EXPECT_EQ(settings.DecryptionErrors[0].rfind("Decryption error: ", 0), 0u);
}

TEST(EngineWiring, TheFirstRunAnswerIsSaved) {
    test::ScratchFolder dir;
    const std::string ini = dir.Write("s.ini", "[System]\r\nAutoStart=1\r\nDelay=7\r\n");
    test::ScriptedEngineHost host;
    TPrintObject engine(host);
    TSysSettingsStore store(engine, ini);
    TMonitorSettings settings;
    store.Load(settings);
    ASSERT_TRUE(settings.AutoStart);

    store.SaveNoPaths();
    TSysSettingsStore reread(engine, ini);
    reread.Load(settings);
    EXPECT_TRUE(settings.NoPaths);
    EXPECT_FALSE(settings.AutoStart);
    EXPECT_FLOAT_EQ(settings.Delay, 7);  // nothing else changed
}

TEST(EngineWiring, TheEnginesFlagsAreTheMonitors) {
    test::ScriptedEngineHost host;
    TPrintObject engine(host);
    TEnginePrinter printer(engine);
    printer.SetBusy(true);
    printer.SetCancelled(true);
    EXPECT_TRUE(engine.Busy && printer.Busy());
    EXPECT_TRUE(engine.Request.Cancelled);

    // Without an output side a file with something to print stays, and the failure is reported.
    test::ScratchFolder dir;
    const std::string file = dir.Write("a.txt", "text\r\n");
    std::vector<std::string> errors;
    engine.Request.OnError = [&errors](const std::string& message, const std::exception*) {
        errors.push_back(message);
    };
    TPathRec path;
    path.CodePage = 852;
    EXPECT_FALSE(printer.PrintFile(file, path));
    EXPECT_FALSE(engine.Request.Cancelled);
    EXPECT_FALSE(errors.empty());
}

}  // namespace
}  // namespace sg
