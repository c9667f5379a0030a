#include "printfile/TJobfeed.h"

#include "base/SpoolgateError.h"
#include "base/files/FileOperations.h"
#include "base/process/CommandLine.h"
#include "base/text/Ansi.h"
#include "base/text/CodePage.h"
#include "platform/spool/TSpoolClaim.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/TestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <functional>

namespace sg {
namespace {

using test::Exists;

class FakeJobEngine : public IJobfeedEngine {
public:
    bool CanPrint(const TJobfeedOptions&) override { return canPrint; }
    TPrintResult PrintFile(const std::string& fileName, const TJobfeedOptions& options,
                           const TFileIdentity& file) override {
        printed.push_back(fileName);
        last = options;
        checked = file;
        return print ? print(fileName) : TPrintResult::Printed;
    }
    bool SignFile(const std::string& fileName, const TJobfeedOptions& options) override {
        signedFiles.push_back(fileName);
        last = options;
        return signs;
    }

    bool canPrint = true;
    bool signs = true;
    std::function<TPrintResult(const std::string&)> print;
    std::vector<std::string> printed;
    std::vector<std::string> signedFiles;
    TJobfeedOptions last;
    TFileIdentity checked;  // the file Jobfeed checked, as the last job got it
};

class JobfeedRun : public ::testing::Test {
protected:
    TJobfeedExit Run(const std::vector<std::string>& args) {
        TJobfeed jobfeed(
            engine,
            [this](const std::string& caption, const std::string& text) { shown.push_back(caption + "|" + text); },
            claims.Path());
        jobfeed.Note = [this](const std::string& text) { notes.push_back(text); };
        return jobfeed.Run(args);
    }

    test::ScratchFolder dir;
    test::ScratchFolder claims;
    FakeJobEngine engine;
    std::vector<std::string> shown;
    std::vector<std::string> notes;  // lines for the log only
};

TEST_F(JobfeedRun, AFileThatChangedWhileItPrintedStays) {
    const std::string file = dir.Write("report.txt", "first");
    engine.print = [&](const std::string& f) {
        std::ofstream(f, std::ios::app) << " second";
        return TPrintResult::Printed;
    };
    EXPECT_EQ(Run({file, "-K=852"}), TJobfeedExit::Done);
    EXPECT_TRUE(Exists(file));
    EXPECT_EQ(test::ReadAll(file), "first second");
}

TEST_F(JobfeedRun, PrintsAndDeletesOnlyAfterSuccess) {
    const std::string ok = dir.Write("faktura 1.txt", "x");
    EXPECT_EQ(Run({ok, "-K=852", "-C=2"}), TJobfeedExit::Done);
    EXPECT_EQ(engine.printed, std::vector<std::string>{ok});
    EXPECT_EQ(engine.last.Copies, 2);
    EXPECT_FALSE(Exists(ok));
    EXPECT_TRUE(notes.empty());
    EXPECT_TRUE(shown.empty());
}

// Every way a run can end without printing: the file stays, the exit code tells a calling script
// why, and a person reads it, in a box or (for what the monitor hands over as a matter of course)
// in a line for the log.
TEST_F(JobfeedRun, EveryRunThatPrintsNothingSaysSoAndEndsWithItsCode) {
    const std::string file = dir.Write("faktura.txt", "x");
    const std::string pdf = dir.Write("smlouva.pdf", "%PDF-1.4");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::function<void()> arrange;
        TJobfeedExit exit;
        std::string shown;  // a part of the box's text, "" no box
        std::string noted;  // a part of the log line, "" no line
    };
    std::unique_ptr<TSpoolClaim> other;
    const std::vector<Case> cases = {
        {"no arguments", {}, {}, TJobfeedExit::CommandLine, Utf8ToAnsi("Není zadán soubor k tisku."), ""},
        {"an empty file name", {"", "-K=852"}, {}, TJobfeedExit::CommandLine, Utf8ToAnsi("Není zadán soubor"), ""},
        {"a switch that stops", {file, "-C=100"}, {}, TJobfeedExit::CommandLine, Utf8ToAnsi("1 až 99"), ""},
        {"no such file", {dir / "chybi.txt"}, {}, TJobfeedExit::NoFile, "", "chybi.txt"},
        // A missing file needs no printer: the scheduler is not asked, and its silence is no cause.
        {"no such file, and no printer",
         {dir / "chybi.txt"},
         [&] { engine.canPrint = false; },
         TJobfeedExit::NoFile,
         "",
         "chybi.txt"},
        {"no printer",
         {file},
         [&] { engine.canPrint = false; },
         TJobfeedExit::Failed,
         Utf8ToAnsi("Není instalovaná žádná tiskárna!"),
         ""},
        {"the job fails",
         {file},
         [&] { engine.print = [](const std::string&) { return TPrintResult::Failed; }; },
         TJobfeedExit::Failed,
         "",
         "faktura.txt"},
        {"the job throws",
         {file},
         [&] { engine.print = [](const std::string&) -> TPrintResult { throw SpoolgateError("porucha"); }; },
         TJobfeedExit::Failed,
         "porucha",
         ""},
        {"another program has it open",
         {file},
         [&] { engine.print = [](const std::string&) { return TPrintResult::InUse; }; },
         TJobfeedExit::InUse,
         "",
         Utf8ToAnsi("má otevřený k zápisu jiný program")},
        {"its writer may not be done",
         {file},
         [&] { engine.print = [](const std::string&) { return TPrintResult::StillWritten; }; },
         TJobfeedExit::InUse,
         "",
         Utf8ToAnsi("zápis do něj možná ještě neskončil")},
        {"another Jobfeed prints it",
         {file},
         [&] { other = TSpoolClaim::Take(file, claims.Path()); },
         TJobfeedExit::InUse,
         "",
         Utf8ToAnsi("právě tiskne jiný program")},
        {"the signing fails", {pdf, "-N=Firma"}, [&] { engine.signs = false; }, TJobfeedExit::Failed, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine = FakeJobEngine();
        shown.clear();
        notes.clear();
        other.reset();
        if (c.arrange) c.arrange();
        EXPECT_EQ(Run(c.args), c.exit);
        if (c.shown.empty()) {
            EXPECT_TRUE(shown.empty()) << ::testing::PrintToString(shown);
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_THAT(shown[0], ::testing::HasSubstr(c.shown));
        }
        if (c.noted.empty()) {
            EXPECT_TRUE(notes.empty()) << ::testing::PrintToString(notes);
        } else {
            ASSERT_EQ(notes.size(), 1u);
            EXPECT_THAT(notes[0], ::testing::HasSubstr(c.noted));
        }
        EXPECT_TRUE(Exists(file));
        EXPECT_TRUE(Exists(pdf));
    }
}

TEST_F(JobfeedRun, FindsTheFileByItsDosNameOrItsBlankMarks) {
    // The name as a DOS program wrote it in code page 852, blanks as byte 255.
    const std::string onDisk = dir.Write("účet č 1.txt", "x");
    const std::string dosName = StrToSafeParam(ConvertWinToDosCodePage(Utf8ToAnsi(onDisk), 852));
    EXPECT_EQ(Run({dosName, "852"}), TJobfeedExit::Done);
    EXPECT_EQ(engine.printed, std::vector<std::string>{onDisk});
    EXPECT_FALSE(Exists(onDisk));

    engine.printed.clear();
    EXPECT_EQ(Run({dir / "missing.txt"}), TJobfeedExit::NoFile);  // no box, only a line for a log
    EXPECT_TRUE(engine.printed.empty());
    EXPECT_TRUE(shown.empty());
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_THAT(notes[0], ::testing::HasSubstr("missing.txt"));
}

TEST_F(JobfeedRun, ANameThatReallyHoldsAByte255IsFoundAsGiven) {
    // The monitor hands over the name as it lies on the disk; only a caller's blank marks are 255s
    // that stand for blanks.
    const std::string onDisk = dir.Write(
        "a\xFF"
        "b.txt",
        "x");
    EXPECT_EQ(Run({onDisk, "-K=852"}), TJobfeedExit::Done);
    EXPECT_EQ(engine.printed, std::vector<std::string>{onDisk});
    EXPECT_FALSE(Exists(onDisk));
    EXPECT_TRUE(notes.empty());
}

TEST_F(JobfeedRun, PrinterPortAndPasswordArriveAsWindowsText) {
    const std::string file = dir.Write("a.txt", "x");
    const std::string printer = ConvertWinToDosCodePage(Utf8ToAnsi("Tiskárna účtárna"), 852);
    const std::string password = StrToSafeParam(ConvertWinToDosCodePage(Utf8ToAnsi("heslo ž"), 852));
    Run({file, "-K=852", "-T=" + printer, "-H=" + password, "-P=LPT1"});
    EXPECT_EQ(engine.last.PrinterName, Utf8ToAnsi("Tiskárna účtárna"));
    EXPECT_EQ(engine.last.Password, Utf8ToAnsi("heslo ž"));
    EXPECT_EQ(engine.last.Port, "LPT1");

    for (const char* name : {"vychozi", "DEFAULT", "Výchozí", "výchozí tiskárna"}) {
        const std::string again = dir.Write("a.txt", "x");
        Run({again, "-K=1250", "-T=" + Utf8ToAnsi(name)});
        EXPECT_EQ(engine.last.PrinterName, Utf8ToAnsi("Výchozí tiskárna")) << name;
    }
}

// The password a caller puts in the environment, which other users cannot read as they can read a
// command line, counts as -H and is taken out of it; -H wins over it.
TEST_F(JobfeedRun, APasswordComesFromTheEnvironmentAndLeavesIt) {
    const std::string password = ConvertWinToDosCodePage(Utf8ToAnsi("heslo ž"), 852);
    for (const std::string& switches : {std::string(), std::string("-H=jine")}) {
        SCOPED_TRACE(switches);
        const std::string file = dir.Write("a.txt", "x");
        test::ScopedEnv given(TJobfeed::kPasswordVariable, password);
        std::vector<std::string> args{file, "-K=852"};
        if (!switches.empty()) args.push_back(switches);
        EXPECT_EQ(Run(args), TJobfeedExit::Done);
        EXPECT_EQ(engine.last.Password, switches.empty() ? Utf8ToAnsi("heslo ž") : "jine");
        EXPECT_EQ(std::getenv(TJobfeed::kPasswordVariable), nullptr);
    }
}

TEST_F(JobfeedRun, StopsBeforePrintingWhenTheCommandLineSaysSo) {
    const std::string file = dir.Write("a.txt", "x");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{file, "-C=100"}, {file, "-X"}, {file, "-N"}, {file, "-Z"}, {file, "-h"}}) {
        shown.clear();
        EXPECT_EQ(Run(args), TJobfeedExit::CommandLine);
        EXPECT_EQ(shown.size(), 1u) << args[1];
    }
    EXPECT_TRUE(engine.printed.empty());
    EXPECT_TRUE(Exists(file));

    engine.canPrint = false;
    shown.clear();
    Run({file});
    EXPECT_EQ(shown, std::vector<std::string>{std::string(TJobfeed::kCaption) + "|" +
                                              Utf8ToAnsi("Není instalovaná žádná tiskárna!")});
    EXPECT_TRUE(Exists(file));
}

// A PDF with a signing setting is signed, not printed, even without a printer; any other file
// is printed whatever -N says.
TEST_F(JobfeedRun, SignsAPdfWithASigningSetting) {
    engine.canPrint = false;
    const std::string pdf = dir.Write("x.Pdf", "%PDF-1.4");
    EXPECT_EQ(Run({pdf, "-N=Sign#A", "-Z=A"}), TJobfeedExit::Done);
    EXPECT_EQ(engine.signedFiles, std::vector<std::string>{pdf});
    EXPECT_EQ(engine.last.SignSetting, "Sign A");
    EXPECT_TRUE(engine.last.ShowSignDialog);
    EXPECT_TRUE(engine.printed.empty());
    EXPECT_TRUE(Exists(pdf));
    EXPECT_TRUE(shown.empty());

    engine.canPrint = true;
    const std::string text = dir.Write("x.txt", "x");
    Run({text, "-N=Sign#A"});
    Run({pdf});
    EXPECT_EQ(engine.printed, (std::vector<std::string>{text, pdf}));
    EXPECT_EQ(engine.signedFiles.size(), 1u);
}

// A shared folder (every user may write it) where another user planted a link, so that Jobfeed,
// run by hand, by an accounting program or by the monitor, would read and delete a private file
// of its user. Links are followed by the rule the monitor keeps for its print folders: ours, or
// the folder owner's into his own place. A file behind any other link stays where it is, is
// neither printed nor signed, and the run ends with 1 and a message that names the link.
TEST_F(JobfeedRun, AFileBehindAnotherUsersLinkIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "links of a second user (nobody) can be made only as root";
    const uid_t me = ::geteuid(), nobody = 65534;
    struct TCase {
        const char* what;
        uid_t folderOwner, linkOwner, targetOwner;
        bool linkIsTheFile;  // else the link stands for the folder "KTISKU/"
        bool sign;
        TJobfeedExit exit;
        const char* shown;  // a part of the box's text, "" no box
    };
    const TCase cases[] = {
        {"another user's link into our private folder", me, nobody, me, false, false, TJobfeedExit::Failed,
         "jiného uživatele"},
        {"the folder owner's link into a folder of ours", nobody, nobody, me, false, false, TJobfeedExit::Failed,
         "jiného uživatele"},
        {"the folder owner's link into his own folder", nobody, nobody, nobody, false, false, TJobfeedExit::Done, ""},
        {"our own link in another user's folder", nobody, me, me, false, false, TJobfeedExit::Done, ""},
        {"another user's link named as the file", me, nobody, me, true, false, TJobfeedExit::Failed,
         "jiného uživatele"},
        {"our own link named as the file", me, me, me, true, false, TJobfeedExit::Failed, "je symbolický odkaz"},
        {"another user's link to a PDF to sign", me, nobody, me, false, true, TJobfeedExit::Failed, "nebyl podepsán"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const TCase& c = cases[i];
        SCOPED_TRACE(c.what);
        const std::string n = std::to_string(i);
        const std::string shared = dir.MakeDir("shared" + n), target = dir.MakeDir("private" + n);
        ASSERT_TRUE(test::GiveTo(shared, c.folderOwner, 0777));
        ASSERT_TRUE(test::GiveTo(target, c.targetOwner, 0700));
        const std::string name = "F" + n + (c.sign ? ".PDF" : ".TXT");
        const std::string file = dir.Write("private" + n + "/" + name, "private " + n);
        ASSERT_TRUE(test::GiveTo(file, c.targetOwner, 0600));
        const std::string link = shared + (c.linkIsTheFile ? name : "KTISKU");
        std::filesystem::create_symlink(c.linkIsTheFile ? file : target, link);
        ASSERT_TRUE(test::GiveTo(link, c.linkOwner, 0));
        const std::string given = c.linkIsTheFile ? link : link + "/" + name;

        engine = FakeJobEngine();
        shown.clear();
        notes.clear();
        EXPECT_EQ(Run(c.sign ? std::vector<std::string>{given, "-N=Firma"} : std::vector<std::string>{given}), c.exit);
        EXPECT_EQ(Exists(file), c.exit != TJobfeedExit::Done);
        if (c.exit == TJobfeedExit::Done) {
            EXPECT_EQ(engine.printed, std::vector<std::string>{given});
            EXPECT_TRUE(shown.empty()) << ::testing::PrintToString(shown);
            continue;
        }
        EXPECT_TRUE(engine.printed.empty());
        EXPECT_TRUE(engine.signedFiles.empty());
        EXPECT_EQ(test::ReadAll(file), "private " + n);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_THAT(shown[0], ::testing::HasSubstr(Utf8ToAnsi(c.shown)));
        if (!c.linkIsTheFile) { EXPECT_THAT(shown[0], ::testing::HasSubstr("[" + link + "]")); }
    }
}

// A link planted while the file prints changes nothing Jobfeed does: the engine is told which
// file was checked (and prints no other), and the file printed is deleted from the folder that
// was checked, not from wherever its name leads by then.
TEST_F(JobfeedRun, ALinkPlantedWhileTheFilePrintsChangesNothingItDeletes) {
    const std::string file = dir.Write("shared/KTISKU/F.TXT", "spool");
    const std::string secret = dir.Write("private/F.TXT", "private");
    const TFileIdentity checked = TFileIdentity::Of(file);
    engine.print = [&](const std::string&) {
        std::filesystem::rename(dir / "shared/KTISKU", dir / "shared/moved");
        std::filesystem::create_directory_symlink(dir / "private", dir / "shared/KTISKU");
        if (::geteuid() == 0) { EXPECT_EQ(::lchown((dir / "shared/KTISKU").c_str(), 65534, 65534), 0); }
        return TPrintResult::Printed;
    };
    EXPECT_EQ(Run({file}), TJobfeedExit::Done);
    EXPECT_TRUE(engine.checked.SameFile(checked));
    EXPECT_FALSE(Exists(dir / "shared/moved/F.TXT"));
    EXPECT_EQ(test::ReadAll(secret), "private");
    EXPECT_TRUE(shown.empty() && notes.empty()) << ::testing::PrintToString(shown) << ::testing::PrintToString(notes);
}

TEST_F(JobfeedRun, AFileAnotherJobfeedHoldsIsLeftToIt) {
    const std::string file = dir.Write("a.txt", "x");
    {
        const auto other = TSpoolClaim::Take(file, claims.Path());
        ASSERT_TRUE(other);
        Run({file});
        EXPECT_TRUE(engine.printed.empty());
        EXPECT_TRUE(Exists(file));
    }
    // Nobody else has the file open while it prints, so the engine's own check lets it through.
    engine.print = [](const std::string& f) {
        return CanOpenFileExclusive(f) ? TPrintResult::Printed : TPrintResult::Failed;
    };
    Run({file});
    EXPECT_EQ(engine.printed.size(), 1u);
    EXPECT_FALSE(Exists(file));
    for (const auto& entry : std::filesystem::directory_iterator(claims.Path()))
        EXPECT_NE(entry.path().extension(), ".lock") << "a claim left behind";
}

// A runtime folder that takes no claim is no other program printing the file: the reason is shown,
// the run fails and the file stays.
TEST_F(JobfeedRun, AClaimThatCannotBeMadeIsShownAndTheFileStays) {
    const std::string file = dir.Write("a.txt", "x");
    TJobfeed jobfeed(
        engine, [this](const std::string& caption, const std::string& text) { shown.push_back(caption + "|" + text); },
        dir / "gone/");
    EXPECT_EQ(jobfeed.Run({file}), TJobfeedExit::Failed);
    EXPECT_TRUE(engine.printed.empty());
    EXPECT_TRUE(Exists(file));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(AnsiToUtf8(shown[0]).find("nelze převzít k tisku: ve složce [" + dir / "gone/]"), std::string::npos)
        << AnsiToUtf8(shown[0]);
}

}  // namespace
}  // namespace sg
