#include "printfile/TJobfeed.h"

#include "base/Ansi.h"
#include "base/CodePage.h"
#include "base/CommandLine.h"
#include "base/FileOperations.h"
#include "base/SpoolgateError.h"
#include "platform/TSpoolClaim.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/TestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <functional>

namespace sg {
namespace {

using test::Exists;

class FakeJobEngine : public IJobfeedEngine {
public:
    bool CanPrint(const TJobfeedOptions&) override { return canPrint; }
    bool PrintFile(const std::string& fileName, const TJobfeedOptions& options) override {
        printed.push_back(fileName);
        last = options;
        return print ? print(fileName) : true;
    }
    bool SignFile(const std::string& fileName, const TJobfeedOptions& options) override {
        signedFiles.push_back(fileName);
        last = options;
        return true;
    }

    bool canPrint = true;
    std::function<bool(const std::string&)> print;
    std::vector<std::string> printed;
    std::vector<std::string> signedFiles;
    TJobfeedOptions last;
};

class JobfeedRun : public ::testing::Test {
protected:
    int Run(const std::vector<std::string>& args) {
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
        return true;
    };
    EXPECT_EQ(Run({file, "-K=852"}), 0);
    EXPECT_TRUE(Exists(file));
    EXPECT_EQ(test::ReadAll(file), "first second");
}

TEST_F(JobfeedRun, PrintsAndDeletesOnlyAfterSuccess) {
    const std::string ok = dir.Write("faktura 1.txt", "x");
    EXPECT_EQ(Run({ok, "-K=852", "-C=2"}), 0);
    EXPECT_EQ(engine.printed, std::vector<std::string>{ok});
    EXPECT_EQ(engine.last.Copies, 2);
    EXPECT_FALSE(Exists(ok));

    const std::string bad = dir.Write("bad.txt", "x");
    engine.print = [](const std::string&) { return false; };
    EXPECT_EQ(Run({bad}), 0);
    EXPECT_TRUE(Exists(bad));

    engine.print = [](const std::string&) -> bool { throw SpoolgateError("porucha"); };
    EXPECT_EQ(Run({bad}), 0);
    EXPECT_TRUE(Exists(bad));
    EXPECT_EQ(shown.back(), Utf8ToAnsi("Chyba") + "|porucha");
}

TEST_F(JobfeedRun, FindsTheFileByItsDosNameOrItsBlankMarks) {
    // The name as a DOS program wrote it in code page 852, blanks as byte 255.
    const std::string onDisk = dir.Write("účet č 1.txt", "x");
    const std::string dosName = StrToSafeParam(ConvertWinToDosCodePage(Utf8ToAnsi(onDisk), 852));
    EXPECT_EQ(Run({dosName, "852"}), 0);
    EXPECT_EQ(engine.printed, std::vector<std::string>{onDisk});
    EXPECT_FALSE(Exists(onDisk));

    engine.printed.clear();
    EXPECT_EQ(Run({dir / "missing.txt"}), 0);  // no box, only a line for a log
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
    EXPECT_EQ(Run({onDisk, "-K=852"}), 0);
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

TEST_F(JobfeedRun, StopsBeforePrintingWhenTheCommandLineSaysSo) {
    const std::string file = dir.Write("a.txt", "x");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{file, "-C=100"}, {file, "-X"}, {file, "-N"}, {file, "-Z"}}) {
        shown.clear();
        EXPECT_EQ(Run(args), 0);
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
    EXPECT_EQ(Run({pdf, "-N=Sign#A", "-Z=A"}), 0);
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
    engine.print = [](const std::string& f) { return CanOpenFileExclusive(f); };
    Run({file});
    EXPECT_EQ(engine.printed.size(), 1u);
    EXPECT_FALSE(Exists(file));
    for (const auto& entry : std::filesystem::directory_iterator(claims.Path()))
        EXPECT_NE(entry.path().extension(), ".lock") << "a claim left behind";
}

}  // namespace
}  // namespace sg
