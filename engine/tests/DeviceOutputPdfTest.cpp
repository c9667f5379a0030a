#include "engine/output/TDeviceOutput.h"

#include "DeviceOutputStandIns.h"
#include "base/files/FileOperations.h"
#include "base/ini/TGIniFile.h"
#include "base/process/ProgramInfo.h"
#include "base/text/Ansi.h"
#include "engine/DeliveryUnavailableError.h"
#include "engine/IPdfDelivery.h"
#include "engine/MailNotSentError.h"
#include "engine/TPrintObject.h"
#include "engine/delivery/TPdfFinisher.h"
#include "pdfwriter/document/TPDFDocument.h"
#include "settings/ProductFolders.h"
#include "testsupport/AnotherUser.h"
#include "testsupport/FakePrinterSystem.h"
#include "testsupport/FixedTextMeasurer.h"
#include "testsupport/ScriptedEngineHost.h"
#include "testsupport/SettingsFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

namespace sg {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
namespace fs = std::filesystem;

// Delivery that records what finishing asked of it.
class RecordingDelivery : public IPdfDelivery {
public:
    std::vector<std::string> calls;
    bool dialogShown = true;    // false: as without a display
    bool dialogStores = false;  // false: the user cancels it
    bool signOk = true;
    std::optional<bool> showAfterSave;  // the user's choice of "show after saving", when he made one

    bool SaveDialog(TPrintObject&, const TDialogRequest& request, bool& show, bool&) override {
        calls.push_back("dialog " + request.Folder + "|" + request.FileName);
        if (showAfterSave) show = *showAfterSave;
        if (!dialogShown) throw DeliveryUnavailableError("dialog nelze zobrazit");
        return dialogStores;
    }
    void SendMail(TPrintObject&, const TMail& mail) override {
        calls.push_back("mail " + mail.Recipient + "|" + mail.Subject + "|" + ExtractName(mail.File));
    }
    bool Sign(TPrintObject&, const std::string& file, const std::string& setting, int, int, bool) override {
        calls.push_back("sign " + ExtractName(file) + "|" + setting);
        return signOk;
    }
    void Show(TPrintObject&, const std::string& file, const std::string&) override {
        calls.push_back("show " + ExtractName(file));
    }

private:
    static std::string ExtractName(const std::string& file) { return fs::path(file).filename().string(); }
};

class DeviceOutputPdfTest : public ::testing::Test {
protected:
    DeviceOutputPdfTest()
        : engine(host), output(engine, printers, measurer, test::SquareConverter(), delivery), pages(output) {
        engine.SetOutput(&output);
        engine.SetPageEngine(&pages);
        engine.Ini.IniFileName = dir.Root() / "SPOOLGATE.INI";
        engine.Ini.OwnFile = dir.Root() / "own" / "Config.ini";
        engine.Ini.PDFPrinterName = "";
        engine.Ini.DocT602 = false;
        engine.Ini.PcFand = false;
        engine.Ini.IniFontByDoc = false;
        engine.Ini.PDFFilePath = (dir.Root() / "pdf").string() + "/";
        engine.Ini.PDFAutoSave = true;
        engine.Ini.OpenAfterSave = false;
        engine.Ini.PDFSendMailAfterSave = false;
        engine.Ini.PDFProtectionType = 0;
        engine.Ini.PDFAutosaveNameType = 0;
        engine.Ini.PDFExistsFileAction = 2;
        engine.Ini.DefaultSignSetting.clear();
        engine.Ini.PDFSignAfterSave = false;
        fs::create_directories(dir.Root() / "pdf");
        // A temporary folder of the test's own, so that what other tests leave there does not count.
        if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) savedRuntime = runtime;
        fs::create_directories(dir.Root() / "run");
        fs::permissions(dir.Root() / "run", fs::perms::owner_all);
        ::setenv("XDG_RUNTIME_DIR", (dir.Root() / "run").c_str(), 1);
    }
    ~DeviceOutputPdfTest() override {
        if (savedRuntime) {
            ::setenv("XDG_RUNTIME_DIR", savedRuntime->c_str(), 1);
        } else {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
    }

    std::string Spool(const std::string& data, const std::string& name = "REPORT.TXT") {
        const std::string file = dir.Root() / name;
        test::WriteBytes(file, data);
        return file;
    }

    std::string Errors() const { return test::HostErrors(host); }

    std::vector<std::string> PdfFolder() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.Root() / "pdf")) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    static bool TempPdfsLeft() {
        for (const auto& entry : fs::directory_iterator(GetSpoolgateTempDir())) {
            const std::string name = entry.path().filename();
            if (name.rfind("PDF", 0) == 0 || name.rfind("PRN", 0) == 0) return true;
        }
        return false;
    }

    test::ScratchFolder dir;
    std::optional<std::string> savedRuntime;
    test::ScriptedEngineHost host;
    test::FakePrinterSystem printers;
    test::FixedTextMeasurer measurer;
    RecordingDelivery delivery;
    TPrintObject engine;
    TDeviceOutput output;
    test::CanvasPageEngine pages;
};

TEST_F(DeviceOutputPdfTest, StoredPdfIsSoundAndNamesItsMakers) {
    ASSERT_TRUE(engine.PrintFile(Spool("Page one\r\n\fPage two\r\n"), nullptr, true)) << Errors();
    ASSERT_THAT(PdfFolder(), ElementsAre("REPORT.PDF"));
    const std::string pdf = (dir.Root() / "pdf" / "REPORT.PDF").string();
    EXPECT_THAT(test::RunCommand("qpdf --check " + pdf + " 2>&1"), HasSubstr("No syntax or stream encoding errors"));
    const std::string info = test::RunCommand("pdfinfo " + pdf + " 2>&1");
    EXPECT_THAT(info, HasSubstr("Producer:        Quillpage 3.x"));
    EXPECT_THAT(info, HasSubstr("Creator:         Spoolgate " + ProgramVersion()));
    EXPECT_THAT(info, HasSubstr("Pages:           2"));
    EXPECT_THAT(info, HasSubstr("Encrypted:       no"));
    EXPECT_THAT(test::ReadBytes(pdf), HasSubstr("/PageMode /UseOutlines"));
    EXPECT_THAT(delivery.calls, IsEmpty());
    EXPECT_FALSE(TempPdfsLeft());
}

// A PDF job of a printer's settings makes the sheet of the printer's paper number.
TEST_F(DeviceOutputPdfTest, ForcedPdfTakesThePrintersSheet) {
    engine.Ini.PrinterName = "Office";
    const std::pair<int, const char*> cases[] = {
        {9, "595 x 842 pts (A4)"}, {8, "842 x 1190 pts (A3)"}, {1, "612 x 792 pts (letter)"}};
    for (const auto& [paper, size] : cases) {
        engine.Ini.PrinterPageFormat = paper;
        ASSERT_TRUE(engine.PrintFile(Spool("Sheet\r\n"), nullptr, true)) << Errors();
        const fs::path pdf = dir.Root() / "pdf" / "REPORT.PDF";
        EXPECT_THAT(test::RunCommand("pdfinfo " + pdf.string() + " 2>&1"), HasSubstr(size)) << paper;
        fs::remove(pdf);
    }
}

TEST_F(DeviceOutputPdfTest, PasswordFromTheSettingsGives128BitKeys) {
    engine.Ini.PDFProtectionType = 2;
    engine.Ini.PDFPassword = "tajne heslo";
    ASSERT_TRUE(engine.PrintFile(Spool("Secret\r\n"), nullptr, true)) << Errors();
    const std::string pdf = (dir.Root() / "pdf" / "REPORT.PDF").string();
    const std::string shown = test::RunCommand("qpdf --show-encryption --password='tajne heslo' " + pdf + " 2>&1");
    EXPECT_THAT(shown, HasSubstr("R = 3"));
    EXPECT_THAT(shown, HasSubstr("User password = tajne heslo"));
    EXPECT_THAT(shown, HasSubstr("extract for any purpose: not allowed"));
    EXPECT_THAT(test::RunCommand("qpdf --check --password='tajne heslo' " + pdf + " 2>&1"),
                HasSubstr("No syntax or stream encoding errors"));
    EXPECT_THAT(test::RunCommand("qpdf --check " + pdf + " 2>&1"), HasSubstr("invalid password"));
}

TEST_F(DeviceOutputPdfTest, CzechPasswordOpensAsTyped) {
    engine.Ini.PDFProtectionType = 2;
    engine.Ini.PDFPassword = Utf8ToAnsi("řeřicha");
    ASSERT_TRUE(engine.PrintFile(Spool("Secret\r\n"), nullptr, true)) << Errors();
    const std::string pdf = (dir.Root() / "pdf" / "REPORT.PDF").string();
    EXPECT_THAT(test::RunCommand("qpdf --check --password='řeřicha' " + pdf + " 2>&1"),
                HasSubstr("No syntax or stream encoding errors"));
    // Text cannot be copied out of our protected PDFs: poppler shows that it opened the file.
    EXPECT_THAT(test::RunCommand("pdfinfo -upw 'řeřicha' " + pdf + " 2>&1"), HasSubstr("copy:no"));
    EXPECT_THAT(test::RunCommand("pdftotext -upw 'rericha' " + pdf + " - 2>&1"), HasSubstr("Incorrect password"));
}

TEST_F(DeviceOutputPdfTest, UnreadableStoredPasswordMakesNoOpenPdf) {
    test::WriteBytes(dir.Root() / "SPOOLGATE.INI", "[System]\r\nPDFProtectionType=2\r\nPDFPassword=nenicitelne\r\n");
    ASSERT_EQ(::chmod((dir.Root() / "SPOOLGATE.INI").c_str(), 0600), 0);
    engine.Ini.ReadFromIni(TGIniFile(dir.Root() / "SPOOLGATE.INI"));
    ASSERT_EQ(engine.Ini.PDFProtectionType, 2);
    const std::string file = Spool("Secret\r\n");
    EXPECT_FALSE(engine.PrintFile(file, nullptr, true));
    EXPECT_THAT(PdfFolder(), IsEmpty());
    // Why the password cannot be read the programs said as they loaded the settings.
    EXPECT_EQ(Errors(), "Heslo pro PDF soubory v nastavení nelze přečíst, PDF soubor nebyl vytvořen \n");
    EXPECT_TRUE(fs::exists(file));
    EXPECT_FALSE(TempPdfsLeft());
}

// A password withheld because others may read the settings file is no password either: the PDF
// meant to be protected with it is not made open.
TEST_F(DeviceOutputPdfTest, AWithheldStoredPasswordMakesNoOpenPdf) {
    test::WriteBytes(dir.Root() / "SPOOLGATE.INI",
                     "[System]\r\nPDFProtectionType=2\r\nPDFPassword=" + engine.Ini.EncryptString("tajne") + "\r\n");
    ASSERT_EQ(::chmod((dir.Root() / "SPOOLGATE.INI").c_str(), 0644), 0);
    engine.Ini.ReadFromIni(TGIniFile(dir.Root() / "SPOOLGATE.INI"));
    EXPECT_EQ(engine.Ini.PDFPassword, "");
    // Why is said once, as the settings are read; the job says what it did not make.
    ASSERT_EQ(engine.Ini.TrustNotices.size(), 1u);
    EXPECT_THAT(AnsiToUtf8(engine.Ini.TrustNotices.front()), HasSubstr("mohou číst i jiní uživatelé"));
    const std::string file = Spool("Secret\r\n");
    EXPECT_FALSE(engine.PrintFile(file, nullptr, true));
    EXPECT_THAT(PdfFolder(), IsEmpty());
    EXPECT_THAT(Errors(), HasSubstr("Heslo pro PDF soubory v nastavení nelze přečíst"));
    EXPECT_TRUE(fs::exists(file));
}

TEST_F(DeviceOutputPdfTest, PasswordDialogOncePerJobAndTheNoPasswordMark) {
    engine.Ini.PDFProtectionType = 1;
    engine.Ini.PDFPassword = "";
    host.ScriptPdfPassword(std::string("(WJLEKUFLEH)"));
    ASSERT_TRUE(engine.PrintFile(Spool("Open\r\n"), nullptr, true)) << Errors();
    EXPECT_THAT(test::RunCommand("pdfinfo " + (dir.Root() / "pdf" / "REPORT.PDF").string()),
                HasSubstr("Encrypted:       no"));
    EXPECT_TRUE(host.ScriptsUsed());

    // A dialog closed without a password makes no PDF and keeps the file: the settings ask for
    // protection. The next passes do not ask again until the file changes.
    fs::remove(dir.Root() / "pdf" / "REPORT.PDF");
    host.ScriptPdfPassword(std::nullopt);
    const std::string file = Spool("Open\r\n");
    EXPECT_FALSE(engine.PrintFile(file, nullptr, true));
    EXPECT_FALSE(engine.PrintFile(file, nullptr, true));
    EXPECT_FALSE(engine.PrintFile(file, nullptr, true));
    EXPECT_THAT(PdfFolder(), IsEmpty());
    EXPECT_FALSE(TempPdfsLeft());
    const auto asked = [this] {
        return std::count_if(host.Events().begin(), host.Events().end(),
                             [](const auto& e) { return e.Call == test::ScriptedEngineHost::CallKind::PdfPassword; });
    };
    EXPECT_EQ(asked(), 2);  // once for the first job, once for this file
    EXPECT_THAT(Errors(), HasSubstr("nebylo zadáno"));
    host.ScriptPdfPassword(std::string("heslo"));
    engine.Notices().Forget();  // the settings loaded again
    EXPECT_TRUE(engine.PrintFile(file, nullptr, true)) << Errors();
    EXPECT_EQ(asked(), 3);
}

TEST_F(DeviceOutputPdfTest, AutomaticNamesCountInTheSettingsFile) {
    engine.Ini.PDFAutosaveNameType = 2;
    engine.Ini.PDFConstFileName = "  Faktura ";
    engine.Ini.PDFFileOrderFillZero = true;
    test::WriteBytes(dir.Root() / "SPOOLGATE.INI", "[System]\r\nPDFFileOrder=0\r\n");
    ASSERT_TRUE(engine.PrintFile(Spool("One\r\n"), nullptr, true)) << Errors();
    ASSERT_TRUE(engine.PrintFile(Spool("Two\r\n"), nullptr, true)) << Errors();
    EXPECT_THAT(PdfFolder(), ElementsAre("Faktura00000001.PDF", "Faktura00000002.PDF"));
    EXPECT_EQ(TGIniFile(dir.Root() / "SPOOLGATE.INI").ReadInteger("System", "PDFFileOrder", 0), 3);
}

// Numbers whose names other programs' files stand under are passed over: the PDF takes the first
// free one, the settings file's counter goes on after it, and the next PDF takes the number after.
TEST_F(DeviceOutputPdfTest, TheCounterGoesOnAfterTheNumberClaimed) {
    engine.Ini.PDFAutosaveNameType = 2;
    engine.Ini.PDFConstFileName = "Doc";
    test::WriteBytes(dir.Root() / "SPOOLGATE.INI", "[System]\r\nPDFFileOrder=5\r\n");
    for (const char* taken : {"Doc5.PDF", "Doc6.PDF", "Doc7.PDF"})
        test::WriteBytes(dir.Root() / "pdf" / taken, "%PDF-1.4");
    ASSERT_TRUE(engine.PrintFile(Spool("One\r\n"), nullptr, true)) << Errors();
    EXPECT_EQ(TGIniFile(dir.Root() / "SPOOLGATE.INI").ReadInteger("System", "PDFFileOrder", 0), 9);
    ASSERT_TRUE(engine.PrintFile(Spool("Two\r\n"), nullptr, true)) << Errors();
    EXPECT_THAT(PdfFolder(), ElementsAre("Doc5.PDF", "Doc6.PDF", "Doc7.PDF", "Doc8.PDF", "Doc9.PDF"));
    EXPECT_GT(fs::file_size(dir.Root() / "pdf" / "Doc9.PDF"), 100u);
}

// Another user of a shared PDF folder planted the names of the next ten thousand numbers, in a
// moment: the PDF still takes the first free number after them, and the counter goes on from it.
TEST_F(DeviceOutputPdfTest, ANumberedNameGetsPastAFolderFloodedWithItsNames) {
    engine.Ini.PDFAutosaveNameType = 2;
    engine.Ini.PDFConstFileName = "Doc";
    test::WriteBytes(dir.Root() / "SPOOLGATE.INI", "[System]\r\nPDFFileOrder=1\r\n");
    const fs::path pdf = dir.Root() / "pdf";
    const auto plant = [&] {
        for (int n = 1; n <= 10001; ++n)
            if (!std::ofstream(pdf / ("Doc" + std::to_string(n) + ".PDF"))) return 2;
        return 0;
    };
    if (test::WhyNoOtherUser().empty()) {
        fs::permissions(dir.Root(), fs::perms::owner_all | fs::perms::others_exec);
        fs::permissions(pdf, fs::perms::all | fs::perms::sticky_bit);
        ASSERT_EQ(test::RunAsUser(test::kOtherUser, plant), 0);
    } else {
        ASSERT_EQ(plant(), 0);
    }
    ASSERT_TRUE(engine.PrintFile(Spool("Invoice\r\n"), nullptr, true)) << Errors();
    EXPECT_EQ(Errors(), "");
    EXPECT_GT(fs::file_size(pdf / "Doc10002.PDF"), 100u);
    EXPECT_EQ(TGIniFile(dir.Root() / "SPOOLGATE.INI").ReadInteger("System", "PDFFileOrder", 0), 10003);
}

// A numbered name never takes the place of a file, whatever "PDFExistsFileAction" says: where the
// counter could be stored nowhere, each run (a Jobfeed of its own) starts again from the same
// number, and each PDF still gets a free number of its own while the earlier PDFs stay.
TEST_F(DeviceOutputPdfTest, NumberedNamesNeverReplaceAFile) {
    engine.Ini.IniFileName = dir.Root() / "no-such-folder" / "SPOOLGATE.INI";
    engine.Ini.OwnFile = "/proc/no-such-folder/Config.ini";
    engine.Ini.PDFConstFileName = "Doc";
    test::WriteBytes(dir.Root() / "pdf" / "Doc999.PDF", "%PDF-1.4 invoice 998");
    for (const int type : {2, 3}) {
        SCOPED_TRACE(type);
        engine.Ini.PDFAutosaveNameType = static_cast<std::uint8_t>(type);
        for (const int action : {2, 1, 0}) {
            engine.Ini.PDFExistsFileAction = action;
            engine.Ini.PDFFileOrder = 999;  // as every run reads it from the file
            EXPECT_TRUE(engine.PrintFile(Spool("Invoice\r\n"), nullptr, true)) << Errors();
        }
    }
    std::vector<std::string> names = PdfFolder();
    ASSERT_EQ(names.size(), 7u);
    EXPECT_EQ(test::ReadBytes(dir.Root() / "pdf" / "Doc999.PDF"), "%PDF-1.4 invoice 998");
    EXPECT_THAT(names, testing::Contains("Doc1000.PDF"));
    EXPECT_THAT(names, testing::Contains("Doc1002.PDF"));
    for (const std::string& name : names)
        if (name != "Doc999.PDF") EXPECT_GT(fs::file_size(dir.Root() / "pdf" / name), 100u) << name;
}

// Keys the jobs write into a settings file that cannot take them (another user's shared file):
// the jobs are done all the same, their PDFs numbered each once, and the reason is told once.
TEST_F(DeviceOutputPdfTest, SettingsKeysThatCannotBeStoredFailNoJob) {
    engine.Ini.IniFileName = dir.Root() / "no-such-folder" / "SPOOLGATE.INI";
    engine.Ini.PDFAutosaveNameType = 2;
    const auto told = [this] {
        return host.Count(test::ScriptedEngineHost::CallKind::Error) +
               host.Count(test::ScriptedEngineHost::CallKind::Warning);
    };
    EXPECT_TRUE(engine.PrintFile(Spool("One\r\n", "ONE.TXT"), nullptr, true)) << Errors();
    EXPECT_TRUE(engine.PrintFile(Spool("Two\r\n", "TWO.TXT"), nullptr, true)) << Errors();
    EXPECT_THAT(PdfFolder(), ElementsAre("1.PDF", "2.PDF"));
    EXPECT_EQ(told(), 1) << Errors();

    // The save dialog stored the PDF; its "show after saving" cannot be kept.
    engine.Ini.PDFAutoSave = false;
    delivery.dialogStores = true;
    delivery.showAfterSave = !engine.Ini.ShowPDFAfterSave;
    EXPECT_TRUE(engine.PrintFile(Spool("Three\r\n", "THREE.TXT"), nullptr, true)) << Errors();
    EXPECT_EQ(told(), 2) << Errors();
}

TEST_F(DeviceOutputPdfTest, ExistingTargetTakesTheFirstFreeNumberOrGoesToTheDialog) {
    engine.Ini.PDFExistsFileAction = 1;
    test::WriteBytes(dir.Root() / "pdf" / "100%.PDF", "old");
    test::WriteBytes(dir.Root() / "pdf" / "100%0.PDF", "old");
    ASSERT_TRUE(engine.PrintFile(Spool("New\r\n", "100%.TXT"), nullptr, true)) << Errors();
    EXPECT_THAT(PdfFolder(), ElementsAre("100%.PDF", "100%0.PDF", "100%1.PDF"));
    EXPECT_EQ(test::ReadBytes(dir.Root() / "pdf" / "100%.PDF"), "old");

    // Action 0: nothing is stored, the dialog decides; without a dialog the job stays.
    engine.Ini.PDFExistsFileAction = 0;
    delivery.dialogShown = false;
    EXPECT_FALSE(engine.PrintFile(Spool("New\r\n", "100%.TXT"), nullptr, true));
    EXPECT_THAT(delivery.calls, ElementsAre("dialog " + (dir.Root() / "pdf").string() + "/|100%"));
    EXPECT_EQ(PdfFolder().size(), 3u);
    EXPECT_FALSE(TempPdfsLeft());
}

// "Storno" in the save dialog is the user's answer, not a fault: whichever road led there, the job
// ends without a PDF and without an error, so its spool file is done and not asked about again.
TEST_F(DeviceOutputPdfTest, ACancelledSaveDialogEndsTheJobWithoutAPdf) {
    struct Road {
        const char* name;
        bool autoSave;
        int existsAction;
    };
    test::WriteBytes(dir.Root() / "pdf" / "REPORT.PDF", "old");
    for (const Road& road : {Road{"no automatic saving", false, 2}, Road{"the target exists", true, 0}}) {
        SCOPED_TRACE(road.name);
        engine.Ini.PDFAutoSave = road.autoSave;
        engine.Ini.PDFExistsFileAction = road.existsAction;
        delivery.calls.clear();
        EXPECT_TRUE(engine.PrintFile(Spool("Text\r\n"), nullptr, true));
        EXPECT_THAT(delivery.calls, ElementsAre(HasSubstr("dialog ")));
        EXPECT_EQ(Errors(), "");
        EXPECT_THAT(PdfFolder(), ElementsAre("REPORT.PDF"));
        EXPECT_EQ(test::ReadBytes(dir.Root() / "pdf" / "REPORT.PDF"), "old");
        EXPECT_FALSE(TempPdfsLeft());
    }
}

// A file that stays because its output fails is reported once, not at every try: the same report
// is told again only when the file changed (or the settings were loaded again). So also where each
// try takes another number for the PDF's name.
TEST_F(DeviceOutputPdfTest, AFailureIsReportedOnceWhileTheFileStaysAsItIs) {
    struct Cause {
        const char* what;
        const char* spool;
        std::function<void()> make;
    };
    const Cause causes[] = {
        {"a file where the PDF folder should be", "BLOCKED.TXT",
         [&] {
             test::WriteBytes(dir.Root() / "blocker", "a file where the folder should be");
             engine.Ini.PDFFilePath = (dir.Root() / "blocker" / "PDF").string();
         }},
        {"a numbered name too long to be made", "LONG.TXT",
         [&] {
             engine.Ini.PDFFilePath = (dir.Root() / "pdf").string() + "/";
             engine.Ini.PDFAutosaveNameType = 2;
             engine.Ini.PDFConstFileName = std::string(300, 'F');
         }},
    };
    delivery.dialogShown = false;
    const auto told = [this] {
        return host.Count(test::ScriptedEngineHost::CallKind::Error) +
               host.Count(test::ScriptedEngineHost::CallKind::Warning);
    };
    for (const Cause& cause : causes) {
        SCOPED_TRACE(cause.what);
        cause.make();
        const std::string file = Spool("Text\r\n", cause.spool);
        const int before = told();
        EXPECT_FALSE(engine.PrintFile(file, nullptr, true));
        const int once = told() - before;
        EXPECT_GE(once, 2) << Errors();  // the cause, and what becomes of the file
        EXPECT_FALSE(engine.PrintFile(file, nullptr, true));
        EXPECT_FALSE(engine.PrintFile(file, nullptr, true));
        EXPECT_EQ(told() - before, once) << Errors();

        test::WriteBytes(file, "Text\r\nmore\r\n");
        EXPECT_FALSE(engine.PrintFile(file, nullptr, true));
        EXPECT_EQ(told() - before, 2 * once) << Errors();
        engine.Notices().Forget();  // the settings loaded again
        EXPECT_FALSE(engine.PrintFile(file, nullptr, true));
        EXPECT_EQ(told() - before, 3 * once) << Errors();
        EXPECT_TRUE(fs::exists(file));
    }
    EXPECT_THAT(PdfFolder(), IsEmpty());
}

TEST_F(DeviceOutputPdfTest, ALinkUnderThePdfNameIsReplacedNotWrittenThrough) {
    // Another user of a shared PDF folder plants a link under the name the next PDF gets.
    test::WriteBytes(dir.Root() / "precious.txt", "somebody's file");
    fs::create_symlink(dir.Root() / "precious.txt", dir.Root() / "pdf" / "REPORT.PDF");
    ASSERT_TRUE(engine.PrintFile(Spool("Text\r\n"), nullptr, true)) << Errors();
    EXPECT_EQ(test::ReadBytes(dir.Root() / "precious.txt"), "somebody's file");
    EXPECT_FALSE(fs::is_symlink(dir.Root() / "pdf" / "REPORT.PDF"));
    EXPECT_EQ(test::ReadBytes(dir.Root() / "pdf" / "REPORT.PDF").substr(0, 5), "%PDF-");
}

// A name from the print data, with "replace" as the rule for existing files: a NUL in it does not
// cut it short where the file system reads it, so the user's own document of the shorter name
// stays, and a file under the PDF's name that is not a PDF is never replaced.
TEST_F(DeviceOutputPdfTest, ANameFromTheDataReplacesNothingButAPdf) {
    using namespace std::string_literals;
    const fs::path pdf = dir.Root() / "pdf";
    test::WriteBytes(pdf / "report.xlsx", "the user's sheet");
    ASSERT_TRUE(engine.PrintFile(Spool("\x1b{PDF:report.xlsx\0.x}Text\r\n"s), nullptr, false)) << Errors();
    EXPECT_EQ(test::ReadBytes(pdf / "report.xlsx"), "the user's sheet");
    EXPECT_THAT(PdfFolder(), ElementsAre("report.xlsx", "report.xlsx.PDF"));

    test::WriteBytes(pdf / "ucet.PDF", "not a PDF at all");
    test::WriteBytes(pdf / "stary.PDF", "%PDF-1.4 an older one");
    const std::string kept = Spool("\x1b{PDF:ucet}Text\r\n");
    delivery.dialogShown = false;  // as without a display: nobody chose another name
    EXPECT_FALSE(engine.PrintFile(kept, nullptr, false));
    EXPECT_THAT(Errors(), HasSubstr("není to PDF soubor"));
    EXPECT_EQ(test::ReadBytes(pdf / "ucet.PDF"), "not a PDF at all");
    EXPECT_TRUE(fs::exists(kept));
    ASSERT_TRUE(engine.PrintFile(Spool("\x1b{PDF:stary}Text\r\n"), nullptr, false)) << Errors();
    EXPECT_NE(test::ReadBytes(pdf / "stary.PDF"), "%PDF-1.4 an older one");
    EXPECT_FALSE(TempPdfsLeft());
}

TEST_F(DeviceOutputPdfTest, TheTemporaryDocumentIsHeldOpenWhileTheJobRuns) {
    // A monitor starting meanwhile clears what nobody holds: a running job's document must not go.
    std::vector<bool> held;
    host.OnProcessEvents = [&] {
        for (const auto& entry : fs::directory_iterator(GetSpoolgateTempDir()))
            if (entry.path().filename().string().rfind("PDF", 0) == 0)
                held.push_back(IsFileInUse(entry.path().string()));
    };
    std::string data;
    for (int i = 0; i < 200; ++i) data += "Line " + std::to_string(i) + "\r\n";
    ASSERT_TRUE(engine.PrintFile(Spool(data), nullptr, true)) << Errors();
    ASSERT_FALSE(held.empty());
    EXPECT_THAT(held, Each(true));
    EXPECT_FALSE(TempPdfsLeft());
}

TEST_F(DeviceOutputPdfTest, FolderThatCannotBeMadeIsAClearFailure) {
    test::WriteBytes(dir.Root() / "blocker", "a file where the folder should be");
    engine.Ini.PDFFilePath = (dir.Root() / "blocker" / "PDF").string();
    delivery.dialogShown = false;  // as without a display, where nobody can choose another folder
    const std::string file = Spool("Text\r\n");
    EXPECT_FALSE(engine.PrintFile(file, nullptr, true));
    EXPECT_THAT(Errors(), HasSubstr("Nelze založit adresář [" + (dir.Root() / "blocker" / "PDF").string()));
    // The file's own reason names it once; the job's failure says what the dialog stood in for.
    EXPECT_THAT(Errors(), HasSubstr("/PDF/REPORT.PDF] nelze uložit (část cesty není adresář)"));
    EXPECT_THAT(Errors(), Not(HasSubstr("nelze vytvořit")));
    EXPECT_THAT(Errors(), HasSubstr("/PDF/REPORT.PDF] nebyl uložen automaticky. dialog nelze zobrazit"));
    EXPECT_TRUE(fs::exists(file));
    EXPECT_FALSE(TempPdfsLeft());
}

TEST_F(DeviceOutputPdfTest, WithoutAutomaticSavingTheUnavailableDialogKeepsTheFile) {
    TDeviceOutput plain(engine, printers, measurer, test::SquareConverter(), UnavailablePdfDelivery());
    test::CanvasPageEngine plainPages(plain);
    engine.SetOutput(&plain);
    engine.SetPageEngine(&plainPages);
    engine.Ini.PDFAutoSave = false;
    EXPECT_FALSE(engine.PrintFile(Spool("Text\r\n"), nullptr, true));
    EXPECT_THAT(Errors(), HasSubstr("není k dispozici"));
    EXPECT_THAT(PdfFolder(), IsEmpty());
    EXPECT_FALSE(TempPdfsLeft());
}

// Signing, mail and the viewer come after the PDF is stored: when they fail, the job is done all
// the same, so that the next pass does not store a second PDF.
TEST_F(DeviceOutputPdfTest, StepsAfterTheStoredPdfReportAndGoOn) {
    TDeviceOutput plain(engine, printers, measurer, test::SquareConverter(), UnavailablePdfDelivery());
    test::CanvasPageEngine plainPages(plain);
    engine.SetOutput(&plain);
    engine.SetPageEngine(&plainPages);
    engine.Ini.PDFAutosaveNameType = 2;
    engine.Ini.OpenAfterSave = true;
    engine.Ini.PDFSendMailAfterSave = true;
    engine.Ini.PDFSignAfterSave = true;
    engine.Ini.DefaultSignSetting = "Firma";
    test::WriteBytes(dir.Root() / "SPOOLGATE.INI", "[System]\r\nPDFFileOrder=0\r\n");
    EXPECT_TRUE(engine.PrintFile(Spool("Text\r\n"), nullptr, true)) << Errors();
    EXPECT_THAT(PdfFolder(), ElementsAre("1.PDF"));
    EXPECT_THAT(Errors(), HasSubstr("není k dispozici"));
    EXPECT_THAT(Errors(), Not(HasSubstr("Chyba při ukládání PDF souboru")));
    EXPECT_FALSE(TempPdfsLeft());
}

class PdfFinisherTest : public DeviceOutputPdfTest {
protected:
    // A finished PDF as the writer leaves it, and the job fields the data's commands set.
    std::string TempPdf() {
        const std::string file = GetSpoolgateTempDir() + "PDFtest.PDF";
        test::WriteBytes(file, "%PDF-1.4 test");
        return file;
    }
    void Job() {
        // What PrintFile sets up before the output starts.
        ASSERT_TRUE(engine.PrintFile(Spool("x\r\n"), nullptr, true)) << Errors();
        for (const auto& name : PdfFolder()) fs::remove(dir.Root() / "pdf" / name);
        delivery.calls.clear();
    }
};

TEST_F(PdfFinisherTest, CommandsOfTheDataInTheirOrder) {
    engine.Ini.DefaultSignSetting = "Firma";
    Job();
    engine.State.OutMail = engine.State.OutView = engine.State.OutFile = true;
    engine.State.OutFileName = "../../etc/evil.txt";
    engine.State.MailTo = "a@b.cz";
    TPdfFinisher finisher(engine, delivery);
    const std::string temp = TempPdf();
    finisher.FinishPdfOutput(temp);
    EXPECT_THAT(PdfFolder(), ElementsAre("evil.PDF"));
    EXPECT_THAT(delivery.calls, ElementsAre("sign evil.PDF|Firma", "mail a@b.cz|evil|evil.PDF", "show evil.PDF"));
    EXPECT_FALSE(fs::exists(temp));
}

TEST_F(PdfFinisherTest, CommandsAfterTheStoredPdfReportAndGoOn) {
    Job();
    engine.State.OutView = engine.State.OutForm = true;
    engine.State.OutFileName = "vystup";
    TPdfFinisher finisher(engine, UnavailablePdfDelivery());
    EXPECT_NO_THROW(finisher.FinishPdfOutput(TempPdf()));
    EXPECT_THAT(PdfFolder(), ElementsAre("vystup.PDF"));
    EXPECT_THAT(Errors(), HasSubstr("není k dispozici"));
}

// A mail the data asked for that did not go: the PDF stays stored, the viewer still comes, and
// the job fails so that its spool file is tried again.
TEST_F(PdfFinisherTest, FailedMailOfTheDataKeepsThePdfAndFailsTheJob) {
    Job();
    engine.State.OutMail = engine.State.OutView = true;
    engine.State.OutFileName = "vystup";
    engine.State.MailTo = "a@b.cz";
    TPdfFinisher finisher(engine, UnavailablePdfDelivery());
    const std::string temp = TempPdf();
    EXPECT_THROW(finisher.FinishPdfOutput(temp), MailNotSentError);
    EXPECT_THAT(PdfFolder(), ElementsAre("vystup.PDF"));
    EXPECT_THAT(Errors(), HasSubstr("mailem"));
    EXPECT_FALSE(fs::exists(temp));
}

TEST_F(PdfFinisherTest, NamesByTheirType) {
    engine.Ini.PDFConstFileName = " Doc ";
    engine.Ini.PDFFileDateFormat = "yyyy";
    test::WriteBytes(dir.Root() / "SPOOLGATE.INI", "[System]\r\nPDFFileOrder=123456789\r\n");
    engine.Ini.PDFFileOrder = 5;  // the file's counter counts, not a stale one in memory
    const std::string year = std::to_string(static_cast<int>(
        std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())).year()));
    struct Case {
        int type;
        bool fillZero;
        std::string expected;
    };
    for (const Case& c :
         {Case{0, false, "REPORT.PDF"}, Case{1, false, "Doc" + year + ".PDF"}, Case{2, true, "Doc123456789.PDF"},
          Case{3, false, "Doc123456790-" + year + ".PDF"}, Case{4, false, " Doc .PDF"}, Case{7, false, "REPORT.PDF"}}) {
        engine.Ini.PDFAutosaveNameType = static_cast<std::uint8_t>(c.type);
        engine.Ini.PDFFileOrderFillZero = c.fillZero;
        ASSERT_TRUE(engine.PrintFile(Spool("x\r\n"), nullptr, true)) << Errors();
        EXPECT_THAT(PdfFolder(), ElementsAre(c.expected)) << "type " << c.type;
        for (const auto& name : PdfFolder()) fs::remove(dir.Root() / "pdf" / name);
    }
    EXPECT_EQ(TGIniFile(dir.Root() / "SPOOLGATE.INI").ReadInteger("System", "PDFFileOrder", 0), 123456791);
}

TEST_F(PdfFinisherTest, FailedSigningShowsThePdfAndOnlyAStoredPdfIsMailed) {
    engine.Ini.DefaultSignSetting = "Firma";
    engine.Ini.PDFSignAfterSave = true;
    engine.Ini.PDFSendMailAfterSave = true;
    engine.Ini.PDFExistsFileAction = 0;
    delivery.signOk = false;
    engine.State.MailTo = "x@y.cz";
    ASSERT_TRUE(engine.PrintFile(Spool("x\r\n"), nullptr, true)) << Errors();
    EXPECT_THAT(delivery.calls, ElementsAre("sign REPORT.PDF|Firma", "show REPORT.PDF", "mail |REPORT|REPORT.PDF"));

    // The target is there and may not be replaced: nothing is stored, signed or mailed; the
    // dialog decides, and when it stores the PDF the job is done.
    delivery.calls.clear();
    delivery.dialogStores = true;
    EXPECT_TRUE(engine.PrintFile(Spool("x\r\n"), nullptr, true)) << Errors();
    EXPECT_THAT(delivery.calls, ElementsAre("dialog " + (dir.Root() / "pdf").string() + "/|REPORT"));

    // Where nobody can answer the dialog, the file stays, and its failure says first why the
    // dialog was needed.
    delivery.dialogShown = false;
    EXPECT_FALSE(engine.PrintFile(Spool("x\r\n"), nullptr, true));
    EXPECT_THAT(Errors(), HasSubstr("Soubor [" + (dir.Root() / "pdf").string() +
                                    "/REPORT.PDF] již existuje. dialog nelze zobrazit"));
}

TEST_F(PdfFinisherTest, FormCommandAloneStoresNothingBeforeTheDialog) {
    Job();
    engine.State.OutForm = true;
    delivery.dialogStores = true;
    TPdfFinisher(engine, delivery).FinishPdfOutput(TempPdf());
    EXPECT_THAT(PdfFolder(), IsEmpty());
    EXPECT_THAT(delivery.calls, ElementsAre("dialog " + (dir.Root() / "pdf").string() + "/|REPORT"));

    // Cancelled, it ends the job all the same; a dialog nobody could see keeps the file.
    delivery.dialogStores = false;
    EXPECT_NO_THROW(TPdfFinisher(engine, delivery).FinishPdfOutput(TempPdf()));
    delivery.dialogShown = false;
    EXPECT_THROW(TPdfFinisher(engine, delivery).FinishPdfOutput(TempPdf()), DeliveryUnavailableError);
    EXPECT_THAT(PdfFolder(), IsEmpty());
    EXPECT_FALSE(TempPdfsLeft());
}

TEST_F(DeviceOutputPdfTest, PasswordOfAnOpenDocumentStays) {
    engine.Ini.PDFProtectionType = 2;
    engine.Ini.PDFPassword = "prvni";
    ASSERT_TRUE(engine.PrintFile(Spool("x\r\n"), nullptr, true)) << Errors();
    // Between jobs no document is open: a new password is taken by the next one.
    output.StartPdf({});
    output.SetPdfPassword("druhe");
    EXPECT_THAT(Errors(), HasSubstr("Nelze změnit heslo výstupního PDF souboru"));
    EXPECT_EQ(output.PdfDocument()->UserPassword(), "prvni");
    output.AbortOutput();
    EXPECT_FALSE(TempPdfsLeft());
}

// A PDF that cannot be begun names the PDF (the data's name, else the spool file it is made of)
// in the headline, and the cause (the temporary folder it could not be made in) only once, as the
// details.
TEST_F(DeviceOutputPdfTest, APdfThatCannotBeBegunIsReportedWithItsNameOnce) {
    test::WriteBytes(dir.Root() / "run" / "Spoolgate", "a file where the temporary folder belongs");
    std::vector<std::pair<std::string, std::string>> reports;
    engine.Request.OnError = [&reports](const std::string& message, const std::exception* error) {
        reports.emplace_back(message, error != nullptr ? error->what() : "");
    };
    struct Case {
        std::string data, shown;
        bool forcePdf;
    };
    for (const Case& c : {Case{"x\r\n", (dir.Root() / "REPORT.TXT").string(), true},
                          Case{"\x1b{PDF:faktury\\F009}x\r\n", "faktury/F009.PDF", false}}) {
        reports.clear();
        EXPECT_FALSE(engine.PrintFile(Spool(c.data), nullptr, c.forcePdf));
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].first, Utf8ToAnsi("Chyba při vytváření souboru PDF - [") + c.shown + "]!");
        EXPECT_THAT(reports[0].second, HasSubstr((dir.Root() / "run" / "Spoolgate").string()));
        EXPECT_THAT(reports[0].second, Not(HasSubstr(Utf8ToAnsi("Chyba při vytváření souboru PDF"))));
    }
    EXPECT_THAT(PdfFolder(), IsEmpty());
}

TEST_F(DeviceOutputPdfTest, CanvasStaysOneObjectFromPageToPage) {
    output.StartPdf({2, 0, 2, 0});
    TCanvas* canvas = output.Canvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->Width(), 1123) << "A4 landscape at 96 pixels per inch";
    canvas->SetTextColor(clRed);
    output.NewPage();
    EXPECT_EQ(output.Canvas(), canvas);
    EXPECT_EQ(canvas->TextColor(), clRed);
    EXPECT_EQ(output.GetOrientation(), 1);
    output.AbortOutput();
    EXPECT_EQ(output.Canvas(), nullptr);
}

}  // namespace
}  // namespace sg
