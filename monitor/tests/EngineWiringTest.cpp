// The monitor over the real settings model and print engine.
#include "base/Format.h"
#include "base/text/Ansi.h"
#include "monitor/TEnginePrinter.h"
#include "monitor/TSysSettingsStore.h"
#include "monitor/tests/MonitorFakes.h"
#include "testsupport/FakeJobOutput.h"
#include "testsupport/FakePageEngine.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/ScriptedEngineHost.h"
#include "testsupport/TestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string_view>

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

// Each stored secret that cannot be read is named, in Czech: the user's and the password's
// alike are not one row.
TEST(EngineWiring, AnUnreadableStoredPasswordIsShown) {
    test::ScratchFolder dir;
    const std::string ini = dir.Write("s.ini",
                                      "[System]\r\nPDFProtectionType=2\r\nPDFPassword=nenicitelne\r\n"
                                      "SMTPUser=nenicitelne\r\nSMTPPassword=nenicitelne\r\n");
    ASSERT_EQ(::chmod(ini.c_str(), 0600), 0);  // a file with a password that only its owner reads
    test::ScriptedEngineHost host;
    TPrintObject engine(host);
    TSysSettingsStore store(engine, ini);
    TMonitorSettings settings;
    store.Load(settings);
    ASSERT_EQ(settings.DecryptionErrors.size(), 3u);
    const char* keys[] = {"PDFPassword", "SMTPUser", "SMTPPassword"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(settings.DecryptionErrors[i].rfind(Format(Utf8ToAnsi("Klíč [System] %s souboru nastavení [%s] nelze "
                                                                       "přečíst: uložený text")
                                                                .c_str(),
                                                            keys[i], ini),
                                                     0),
                  0u)
            << settings.DecryptionErrors[i];
    }
}

// A settings file that another user may write (as a README once advised, to keep counters)
// serves nothing: the monitor gets no print folder, no signing settings or auto-sign folders and
// no mail, says why in one error, and writes nothing into it. Closed to others, it serves again.
TEST(EngineWiring, ASettingsFileOthersMayWriteServesNothing) {
    test::ScratchFolder dir;
    const std::string ini =
        dir.Write("s.ini",
                  "[System]\r\nDefaultSignSetting=Jana\r\nPDFSignAfterSave=1\r\n"
                  "MailsBySMTP=1\r\nSMTPServer=smtp.example.cz\r\nPDFFilePath=/home/karel/kopie\r\n\r\n"
                  "[Paths]\r\nPath0=" +
                      dir / "tisk" +
                      "#*.TXT#895#1#2#x#\r\n\r\n"
                      "[SigningSetting]\r\nSigning0=Jana#1#####-1##0#0#0#0#Jana NovakovaABCD#\r\n\r\n"
                      "[AutoSignPath]\r\nAutoSignPath0=/home/petr/pdf#*.PDF#1##0#Jana##\r\n\r\n");
    ASSERT_EQ(::chmod(ini.c_str(), 0666), 0);
    const std::string before = test::ReadAll(ini);
    test::ScriptedEngineHost host;
    TPrintObject engine(host);
    TSysSettingsStore store(engine, ini);
    TMonitorSettings settings;
    store.Load(settings);
    EXPECT_TRUE(settings.Paths.empty());
    EXPECT_TRUE(settings.NoPaths);
    EXPECT_FALSE(settings.CheckWebUpdates);
    EXPECT_TRUE(engine.Request.SigningList->empty());
    EXPECT_TRUE(engine.Request.AutoSignPathList->empty());
    EXPECT_EQ(engine.Ini.DefaultSignSetting, "");
    EXPECT_FALSE(engine.Ini.MailsBySMTP);
    EXPECT_EQ(engine.Ini.PDFFilePath, "");
    ASSERT_EQ(settings.DecryptionErrors.size(), 1u);
    EXPECT_THAT(AnsiToUtf8(settings.DecryptionErrors[0]), ::testing::HasSubstr("mohou měnit i jiní uživatelé"));
    EXPECT_THAT(AnsiToUtf8(settings.DecryptionErrors[0]), ::testing::HasSubstr("chmod o-w " + ini));
    store.SaveNoPaths();
    EXPECT_EQ(test::ReadAll(ini), before);

    // Closed to others, the same file serves.
    ASSERT_EQ(::chmod(ini.c_str(), 0644), 0);
    TMonitorSettings again;
    store.Load(again);
    EXPECT_EQ(again.Paths.size(), 1u);
    EXPECT_EQ(engine.Request.SigningList->size(), 1u);
    EXPECT_EQ(engine.Request.AutoSignPathList->size(), 1u);
    EXPECT_TRUE(engine.Ini.MailsBySMTP);
    EXPECT_TRUE(again.DecryptionErrors.empty());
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
    EXPECT_FALSE(printer.PrintFile(file, path, {}));
    EXPECT_FALSE(engine.Request.Cancelled);
    EXPECT_FALSE(errors.empty());
}

// The engine as the monitor drives it, with a step of the test's own just before the engine
// opens the file: the moment after the monitor's last check of the file.
class TBeforeTheEngine : public IPrintEngine {
public:
    TBeforeTheEngine(IPrintEngine& engine, std::function<void(const std::string&)> step)
        : engine_(engine), step_(std::move(step)) {}
    bool PrintFile(const std::string& fileName, const TPathRec& path, const TFileIdentity& checked) override {
        step_(fileName);
        return engine_.PrintFile(fileName, path, checked);
    }
    bool Busy() const override { return engine_.Busy(); }
    void SetBusy(bool busy) override { engine_.SetBusy(busy); }
    void SetCancelled(bool cancelled) override { engine_.SetCancelled(cancelled); }
    TTestPrintSettings TestPrintSettings() const override { return engine_.TestPrintSettings(); }
    void SetTestPrintSettings(const TTestPrintSettings& settings) override { engine_.SetTestPrintSettings(settings); }

private:
    IPrintEngine& engine_;
    std::function<void(const std::string&)> step_;
};

// A shared print folder whose "KTISKU/" someone replaces with a link into a private folder of the
// monitor's user, holding a file of the same name, in the moment between the monitor's check of
// the spool file and the engine's opening it. The engine prints only the file that was checked:
// the private file is neither printed nor touched, and the spool file, not printed, stays.
TEST(EngineWiring, ALinkSwappedInAfterTheChecksGetsNothingPrinted) {
    namespace fs = std::filesystem;
    test::ScratchFolder dir;
    const std::string first = dir.Write("a/KTISKU/A.TXT", "Prvni\r\n");
    const std::string spool = dir.Write("a/KTISKU/F.TXT", "Faktura\r\n");
    const timespec earlier[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 60, 0}};  // A.TXT prints first
    ASSERT_EQ(::utimensat(AT_FDCWD, first.c_str(), earlier, 0), 0);
    const std::string secret = dir.Write("private/F.TXT", "Tajne\r\n");
    ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);

    test::ScriptedEngineHost engineHost;
    TPrintObject job(engineHost);
    test::FakeJobOutput output;
    test::FakePageEngine pages;
    job.SetOutput(&output);
    job.SetPageEngine(&pages);
    std::vector<std::string> printed;  // every line of every job
    pages.onLine = [&](std::string_view line) { printed.emplace_back(line); };
    job.Ini.PrinterName = "Laser";
    job.Request.UnsentMailFolder = dir.MakeDir("mails");
    TEnginePrinter printer(job);
    TBeforeTheEngine engine(printer, [&](const std::string& file) {
        if (fs::path(file).filename() != "F.TXT") return;
        fs::rename(dir / "a/KTISKU", dir / "a/moved");
        fs::create_directory_symlink(dir / "private", dir / "a/KTISKU");
        // Another user's link, where one can be made (as root); the engine refuses any other file.
        if (::geteuid() == 0) { ASSERT_EQ(::lchown((dir / "a/KTISKU").c_str(), 65534, 65534), 0); }
    });

    test::FakeHost host;
    test::FakeStore store;
    test::FakeCheck check;
    TPathRec path;
    path.Path = dir / "a";
    path.CodePage = 852;
    path.Status = 1;
    store.settings.Paths = {path};
    store.settings.Delay = 5;
    TSpoolgateMonitor monitor(host, engine, store, check, dir.Path());
    monitor.ClaimFolder = dir.MakeDir("claims");
    monitor.StartForm(false);

    EXPECT_EQ(printed, std::vector<std::string>{"Prvni"});  // the first file only
    EXPECT_FALSE(test::Exists(dir / "a/moved/A.TXT"));
    EXPECT_EQ(test::ReadAll(dir / "a/moved/F.TXT"), "Faktura\r\n");
    EXPECT_EQ(test::ReadAll(secret), "Tajne\r\n");
    EXPECT_THAT(engineHost.Texts(test::ScriptedEngineHost::CallKind::Warning),
                ::testing::ElementsAre(::testing::HasSubstr(Utf8ToAnsi("se netiskne"))));
}

}  // namespace
}  // namespace sg
