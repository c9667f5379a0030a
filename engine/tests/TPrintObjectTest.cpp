#include "engine/PrintSpoolFile.h"
#include "engine/TPrintObject.h"

#include "base/SpoolgateError.h"
#include "base/text/Ansi.h"
#include "engine/input/ReservedPrinterNames.h"
#include "testsupport/FakeJobOutput.h"
#include "testsupport/FakePageEngine.h"
#include "testsupport/ScriptedEngineHost.h"
#include "testsupport/SettingsFiles.h"
#include "testsupport/SkipRules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>

namespace sg {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using C = test::ScriptedEngineHost::CallKind;

// The engine is declared after host, output and pages, so those already exist when the constructor
// passes host to engine and hands it the other two.
class PrintObjectTest : public ::testing::Test {
protected:
    // Fixes the settings so each test starts from page format 9, duplex mode 1 and no T602 or
    // PcFand conversion. The printer is named "laser" in lower case, yet the tests expect the
    // output to report it as "Laser".
    PrintObjectTest() : engine(host) {
        engine.SetOutput(&output);
        engine.SetPageEngine(&pages);
        engine.Ini.IniFileName = dir.Root() / "SPOOLGATE.INI";
        engine.Ini.PrinterName = "laser";
        engine.Ini.PDFPrinterName = "";
        engine.Ini.DuplexMode = 1;
        engine.Ini.PrinterPageFormat = 9;
        engine.Ini.DocT602 = false;
        engine.Ini.PcFand = false;
        engine.Ini.IniFontByDoc = false;
        engine.Ini.TruncateEmptyLinesAtDocumentEnd = false;
    }

    // Both file times are set to 1,000,000,000 seconds after the epoch, so PrintFile treats the
    // file as settled. A file written without this, such as FRESH.TXT below, is refused.
    std::string Spool(const std::string& data, const std::string& name = "JOB.TXT") {
        const std::string file = dir.Root() / name;
        test::WriteBytes(file, data);
        // old enough to count as settled
        const timespec times[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
        ::utimensat(AT_FDCWD, file.c_str(), times, 0);
        return file;
    }

    // Errors and warnings are gathered together, so a test that expects one message passes
    // whichever kind the engine raised.
    std::vector<std::string> Errors() const {
        std::vector<std::string> texts;
        for (const auto& e : host.Events()) {
            if (e.Call == C::Error || e.Call == C::Warning) texts.push_back(AnsiToUtf8(e.Text));
        }
        return texts;
    }

    test::ScratchFolder dir;
    test::ScriptedEngineHost host;
    test::FakeJobOutput output;
    test::FakePageEngine pages;
    TPrintObject engine;
};

// Of the five calls, only the empty settled file prints. Only the link produces a message: the
// missing, fresh and held-open files are refused silently, and no output is opened for any of
// them.
TEST_F(PrintObjectTest, OutcomeByTheStateOfTheFile) {
    EXPECT_FALSE(engine.PrintFile(dir.Root() / "MISSING.TXT", nullptr, false));
    EXPECT_TRUE(engine.PrintFile(Spool(""), nullptr, false));  // empty and settled: printed

    test::WriteBytes(dir.Root() / "FRESH.TXT", "");
    EXPECT_FALSE(engine.PrintFile(dir.Root() / "FRESH.TXT", nullptr, false));  // may still be written

    // The file is opened for writing before Spool writes it, and that handle stays open while
    // PrintFile runs.
    const int writer = ::open((dir.Root() / "BUSY.TXT").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(writer, 0);
    EXPECT_FALSE(engine.PrintFile(Spool("data", "BUSY.TXT"), nullptr, false));  // held open
    ::close(writer);

    ASSERT_EQ(::symlink(Spool("secret", "secret").c_str(), (dir.Root() / "LINK.TXT").c_str()), 0);
    EXPECT_FALSE(engine.PrintFile(dir.Root() / "LINK.TXT", nullptr, false));

    EXPECT_THAT(output.events, IsEmpty());
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_THAT(Errors()[0], HasSubstr("symbolický odkaz"));
}

// The caller checked one file; the name may lead to another by the time the job opens it (a
// link swapped in on the way). Only the file that was checked is printed, whatever else it is.
TEST_F(PrintObjectTest, PrintsOnlyTheFileTheCallerChecked) {
    // The identity passed in is that of OTHER.TXT, so the name and the checked file differ. The
    // job must print nothing and report "se netiskne".
    const std::string other = Spool("private", "OTHER.TXT");
    const std::string file = Spool("spool");
    EXPECT_FALSE(engine.PrintFile(file, nullptr, false, TFileIdentity::Of(other)));
    EXPECT_THAT(output.events, IsEmpty());
    EXPECT_THAT(pages.lines, IsEmpty());
    EXPECT_THAT(Errors(), ElementsAre(HasSubstr("se netiskne")));

    EXPECT_TRUE(engine.PrintFile(file, nullptr, false, TFileIdentity::Of(file)));
    EXPECT_THAT(pages.lines, ElementsAre("spool"));
}

// Mode 0 denies reading only to users other than root, so the test is skipped as root.
TEST_F(PrintObjectTest, FileThatCannotBeReadIsReportedNotLeftUnseenWithoutRoot) {
    SG_SKIP_AS_ROOT() << "root reads every file";
    const std::string file = Spool("text");
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    EXPECT_FALSE(engine.PrintFile(file, nullptr, false));
    EXPECT_THAT(Errors(), ElementsAre(HasSubstr("nelze otevřít (přístup odepřen)")));
    EXPECT_THAT(output.events, IsEmpty());
}

// The CRLF after the form feed leaves an empty last line, which is why three lines are expected.
// The file bytes are checked afterwards to show that printing leaves the file as it was.
TEST_F(PrintObjectTest, PrintsLinesOnThePrinterAndEndsTheDocument) {
    const std::string data = "Hello\r\nWorld\f\r\n";
    const std::string file = Spool(data);
    EXPECT_TRUE(engine.PrintFile(file, nullptr, false));
    EXPECT_THAT(output.events, ElementsAre("printer Laser Spoolgate: " + file, "end"));
    EXPECT_THAT(pages.lines, ElementsAre("Hello", "World\f", ""));
    EXPECT_EQ(output.setup, (TPageSetup{9, engine.Ini.PrinterBin, engine.Ini.PageOrientation, 1}));
    EXPECT_EQ(test::ReadBytes(file), data);
    EXPECT_FALSE(engine.Busy);
}

// A job of blanks only opens the printer, then aborts the document, yet still returns true.
TEST_F(PrintObjectTest, BlankJobDropsItsDocumentAndCountsAsPrinted) {
    EXPECT_TRUE(engine.PrintFile(Spool("   \r\n      \r\n"), nullptr, false));
    EXPECT_THAT(output.events, ElementsAre(HasSubstr("printer Laser"), "abort"));
}

TEST_F(PrintObjectTest, OutputThatDoesNotCloseIsAFailure) {
    output.failEnd = true;
    EXPECT_FALSE(engine.PrintFile(Spool("text"), nullptr, false));
    EXPECT_THAT(Errors(), ElementsAre(HasSubstr("Chyba při tisku souboru [")));
}

TEST_F(PrintObjectTest, OutputThatDoesNotStartIsAFailure) {
    output.failStart = true;
    EXPECT_FALSE(engine.PrintFile(Spool("text"), nullptr, false));
    EXPECT_THAT(Errors(), ElementsAre("Nelze inicializovat tiskarnu"));
    EXPECT_THAT(pages.lines, IsEmpty());
}

// The exception is not caught by PrintFile, but the document is still aborted, Busy is cleared and
// the wait window is hidden before it leaves.
TEST_F(PrintObjectTest, ExceptionInTheLineLoopDropsTheDocument) {
    pages.onLine = [](std::string_view line) {
        if (line == "bad") throw std::runtime_error("broken");
    };
    EXPECT_THROW(engine.PrintFile(Spool("good\r\nbad\r\nlater"), nullptr, false), std::runtime_error);
    EXPECT_THAT(output.events, ElementsAre(HasSubstr("printer"), "abort"));
    EXPECT_FALSE(engine.Busy);
    EXPECT_FALSE(host.WaitWindowVisible());
}

// Events run after every 31 lines. Cancelling in the first round stops the job at exactly 31 of
// the 70 lines, with one event round and an aborted document.
TEST_F(PrintObjectTest, EventsRunEveryThirtyOneLinesAndACancelStopsTheJob) {
    std::string data;
    for (int i = 0; i < 70; ++i) data += "line\r\n";
    host.OnProcessEvents = [this] { engine.Request.Cancelled = true; };
    EXPECT_FALSE(engine.PrintFile(Spool(data), nullptr, false));
    EXPECT_EQ(pages.lines.size(), 31u);
    EXPECT_EQ(host.Count(C::ProcessEvents), 1);
    EXPECT_THAT(output.events, ElementsAre(HasSubstr("printer"), "abort"));
}

// The leading "@" lines are dropped. "@PA" becomes a form feed, even when text follows it
// ("@PAgain" gives "\fgain"). An "@" line after text is kept as it stands.
TEST_F(PrintObjectTest, T602SkipsLeadingAtLinesAndBreaksPagesAtPA) {
    engine.Ini.DocT602 = true;
    EXPECT_TRUE(engine.PrintFile(Spool("@LM 1\r\n@RM 80\r\nText\r\n@PA\r\n@other\r\n@PAgain"), nullptr, false));
    EXPECT_THAT(pages.lines, ElementsAre("Text", "\f", "@other", "\fgain"));
}

// One row of ChoicesTheOutput. expectedFirstEvent is matched as a substring of the first output
// event. An empty expectedError means no error or warning may appear.
struct ChoiceCase {
    std::string name;
    std::string firstLine;
    bool forcePdf = false;
    std::string pathPrinter;  // "-": no path
    std::string settingsPrinter = "Laser";
    std::string pdfPrinterName;
    std::string expectedFirstEvent;
    std::string expectedError;
};

// The name of the internal writer is read at run time, so the cases that use it follow whatever
// that name is.
TEST_F(PrintObjectTest, ChoosesTheOutput) {
    const std::string internal = AnsiToUtf8(InternalPdfPrinterName());
    const std::vector<ChoiceCase> cases = {
        {"settings printer", "text", false, "-", "laser", "", "printer Laser", ""},
        {"folder printer", "text", false, "matrix", "Laser", "", "raw Matrix", ""},
        {"folder printer missing", "text", false, "Nowhere", "Laser", "", "printer Laser", ""},
        {"folder uses main", "text", false, "Zadanou v hlavním nastavení Spoolgateu", "Laser", "", "printer Laser", ""},
        {"settings printer missing", "text", false, "-", "Nowhere", "", "printer Laser",
         "Nenalezena tiskárna [Nowhere] - tisk proveden na výchozí"},
        {"default printer", "text", false, "-", "Výchozí tiskárna", "", "printer Laser", ""},
        {"settings internal", "text", false, "-", internal, "", "pdf", ""},
        {"folder internal", "text", false, internal, "Laser", "", "pdf", ""},
        {"forced internal", "text", true, "-", "Laser", "", "pdf", ""},
        {"forced outside", "text", true, "-", "Laser", "PDFCreator", "printer PDFCreator", ""},
        {"data pdf outside", "\x1b{PDF}text", false, "-", "Laser", "PDFCreator", "printer PDFCreator", ""},
        {"data pdf with name", "\x1b{PDF:faktura}text", false, "-", "Laser", "PDFCreator", "pdf", ""},
        {"data printer", "\x1b{PRNNAME:matrix}text", false, "Laser", "Laser", "", "raw Matrix", ""},
        {"data printer missing", "\x1b{PRNNAME:nowhere}text", false, "-", "Laser", "", "printer Laser",
         "Tiskárna [nowhere] zadaná v tiskovém souboru neexistuje."},
    };
    // Each case gets its own host and TPrintObject, so errors do not carry over between cases. The
    // settings are copied from the fixture and then overridden per case.
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        output.events.clear();
        test::ScriptedEngineHost caseHost;
        TPrintObject job(caseHost);
        job.SetOutput(&output);
        job.SetPageEngine(&pages);
        job.Ini = engine.Ini;
        job.Ini.PrinterName = Utf8ToAnsi(c.settingsPrinter);
        job.Ini.PDFPrinterName = c.pdfPrinterName;
        TPathRec path;
        path.Printer = Utf8ToAnsi(c.pathPrinter);
        // Every case is expected to print, including those with a missing printer, which fall back
        // to Laser.
        EXPECT_TRUE(job.PrintFile(Spool(c.firstLine + "\r\nmore"), c.pathPrinter == "-" ? nullptr : &path, c.forcePdf));
        ASSERT_FALSE(output.events.empty());
        EXPECT_THAT(output.events[0], HasSubstr(c.expectedFirstEvent));
        std::vector<std::string> errors;
        for (const auto& e : caseHost.Events()) {
            if (e.Call == C::Error || e.Call == C::Warning) errors.push_back(AnsiToUtf8(e.Text));
        }
        if (c.expectedError.empty()) {
            EXPECT_THAT(errors, IsEmpty());
        } else {
            EXPECT_THAT(errors, ElementsAre(c.expectedError));
        }
    }
}

// A forced PDF job whose named outside PDF printer is not installed opens no output and fails.
// This leaves the spool file to be printed again later.
TEST_F(PrintObjectTest, MissingOutsidePdfPrinterKeepsTheFile) {
    engine.Ini.PDFPrinterName = "Some PDF";
    output.pdfPrinter.clear();
    EXPECT_FALSE(engine.PrintFile(Spool("text"), nullptr, true));
    EXPECT_THAT(output.events, IsEmpty());
    EXPECT_THAT(Errors(), ElementsAre("Nenalezena PDF tiskárna - zadejte ji do nastavení Spoolgateu"));
}

// With the internal writer chosen by the folder, the page setup comes from the folder record. The
// duplex mode is 0 rather than the settings' 1.
TEST_F(PrintObjectTest, FolderOfTheInternalWriterGivesThePageSetup) {
    TPathRec path;
    path.Printer = InternalPdfPrinterName();
    path.PrinterPageFormat = 8;
    path.PrinterBin = 2;
    path.PageOrientation = 2;
    EXPECT_TRUE(engine.PrintFile(Spool("text"), &path, false));
    EXPECT_THAT(output.events, ElementsAre("pdf", "end"));
    EXPECT_EQ(output.setup, (TPageSetup{8, 2, 2, 0}));
    EXPECT_TRUE(engine.State.PdfOutput);
}

// For an outside PDF printer, the setup is always {0, 0, 1, 0}, ignoring the settings' bin 3,
// orientation 2 and duplex 2. "text" is forced to PDF by the caller, while the other case asks for
// PDF through its data.
TEST_F(PrintObjectTest, OutsidePdfPrinterKeepsItsOwnPageSetup) {
    engine.Ini.PDFPrinterName = "PDFCreator";
    engine.Ini.PrinterBin = 3;
    engine.Ini.PageOrientation = 2;
    engine.Ini.DuplexMode = 2;
    for (const std::string data : {"text", "\x1b{PDF}text"}) {
        EXPECT_TRUE(engine.PrintFile(Spool(data), nullptr, data == "text"));
        EXPECT_THAT(output.events.front(), HasSubstr("printer PDFCreator"));
        EXPECT_EQ(output.setup, (TPageSetup{0, 0, 1, 0})) << data;
        output.events.clear();
    }
    // The internal writer takes the main printer's sheet in its own page code: A4 is 2.
    engine.Ini.PDFPrinterName = "";
    // The main printer's page format 9 (A4) becomes 2 in the internal writer's own page code.
    EXPECT_TRUE(engine.PrintFile(Spool("text"), nullptr, true));
    EXPECT_EQ(output.setup.PageFormat, 2);
}

// With no printer installed, the same unchanged file is refused twice but reported once. Rewriting
// the file, and calling Notices().Forget(), each earn one more report, giving three in all. The
// file is kept throughout.
TEST_F(PrintObjectTest, MissingPrintersAreReportedOncePerFile) {
    output.printers.clear();
    const std::string file = Spool("text");
    EXPECT_FALSE(engine.PrintFile(file, nullptr, false));
    EXPECT_FALSE(engine.PrintFile(file, nullptr, false));
    EXPECT_THAT(Errors(), ElementsAre(HasSubstr("Není nainstalována žádná tiskárna")));
    // A changed file, or settings loaded again, are worth a word again.
    test::WriteBytes(file, "other text");
    EXPECT_FALSE(engine.PrintFile(file, nullptr, false));
    engine.Notices().Forget();
    EXPECT_FALSE(engine.PrintFile(file, nullptr, false));
    EXPECT_EQ(Errors().size(), 3u);
    EXPECT_TRUE(std::filesystem::exists(file));
}

// The defaults take the output's default printer name. An empty printer name in the settings also
// prints there, without a warning.
TEST_F(PrintObjectTest, SettingsWithoutAPrinterTakeTheDefaultPrinter) {
    test::ScriptedEngineHost otherHost;
    TPrintObject fresh(otherHost);
    fresh.SetOutput(&output);
    fresh.Ini.SetDefaults();
    EXPECT_EQ(fresh.Ini.PrinterName, "Laser");

    engine.Ini.PrinterName = "";
    EXPECT_TRUE(engine.PrintFile(Spool("text"), nullptr, false));
    EXPECT_THAT(output.events.front(), HasSubstr("printer Laser"));
    EXPECT_THAT(Errors(), IsEmpty());

    // Several printers and no default one: the file waits, and that is said once.
    output.defaultPrinter.clear();
    // With no default printer left, both attempts fail and only one message is raised.
    const std::string file = Spool("text");
    EXPECT_FALSE(engine.PrintFile(file, nullptr, false));
    EXPECT_FALSE(engine.PrintFile(file, nullptr, false));
    EXPECT_THAT(Errors(), ElementsAre(HasSubstr("Není nastavena výchozí tiskárna")));
}

// Inside the brackets, the tab separates the PDF name from its password. The password's source is
// recorded as the data.
TEST_F(PrintObjectTest, PdfNameAndPasswordFromTheFirstLine) {
    EXPECT_TRUE(engine.PrintFile(Spool("\x1b{PDF:[faktura\theslo]}text"), nullptr, false));
    EXPECT_EQ(engine.State.PdfFileName, "faktura");
    EXPECT_EQ(engine.State.PdfPassword, "heslo");
    EXPECT_EQ(engine.State.PasswordSource, TPrintObject::TPasswordSource::FromData);
    // a forced PDF job does not read the line
    EXPECT_TRUE(engine.PrintFile(Spool("\x1b{PDF:jiny\tjine}text"), nullptr, true));
    EXPECT_EQ(engine.State.PdfFileName, "");
    EXPECT_EQ(engine.State.PdfPassword, "");
}

// The duplex code applies to the output of this job only, giving 2. The page state returns to the
// settings' 1 afterwards, and the next job prints with 1 again.
TEST_F(PrintObjectTest, DuplexRequestHoldsForItsJobOnly) {
    EXPECT_TRUE(engine.PrintFile(Spool("\x1b&l1S}text"), nullptr, false));
    EXPECT_EQ(output.setup.DuplexMode, 2);
    EXPECT_EQ(engine.Page.DuplexMode, 1);
    EXPECT_FALSE(engine.DuplexOverridden);
    EXPECT_TRUE(engine.PrintFile(Spool("text"), nullptr, false));
    EXPECT_EQ(output.setup.DuplexMode, 1);
}

// The raw output receives the bytes after the PRNNAME command unchanged, even with PcFand
// conversion and end-line trimming switched on. It logs no "end" event.
TEST_F(PrintObjectTest, RawPrinterGetsTheOriginalBytes) {
    engine.Ini.PrinterName = "Matrix";
    engine.Ini.PcFand = true;
    engine.Ini.TruncateEmptyLinesAtDocumentEnd = true;
    const std::string data = std::string("\x02") + "bold\x02\r\n\x1a";
    EXPECT_TRUE(engine.PrintFile(Spool("\x1b{PRNNAME:matrix}" + data), nullptr, false));
    EXPECT_THAT(output.events, ElementsAre("raw Matrix"));
    EXPECT_EQ(output.rawData, data);

    // When the raw printer cannot be opened, the job fails and names the printer taken from the
    // settings.
    output.failRaw = true;
    EXPECT_FALSE(engine.PrintFile(Spool(data), nullptr, false));
    EXPECT_THAT(Errors(), ElementsAre("Tiskárnu [Matrix] nelze otevřít."));
}

// The text is printed automatically after "text" and sets constant font height. It changes only
// the job's settings copy, leaving Ini alone, and marks the settings for reloading.
TEST_F(PrintObjectTest, TextCommandsChangeTheJobNotTheSettings) {
    TTextList texts(1);
    texts[0].ID = 1;
    texts[0].Name = "vyska";
    texts[0].Text = "#CONSTANTFONTHEIGHT:ON#";
    texts[0].AutomatPrintText = 3;
    texts[0].AutomatPrintTextAfterText = "text";
    engine.Request.TextList = &texts;
    engine.Ini.StaticHeight = false;
    EXPECT_TRUE(engine.PrintFile(Spool("text"), nullptr, false));
    EXPECT_TRUE(engine.JobSettings().StaticHeight);
    EXPECT_FALSE(engine.Ini.StaticHeight);
    EXPECT_TRUE(engine.ReloadSettings);
}

// With no OnError set, a report that carries an exception goes to the host as an error, and one
// without goes as a warning. Once OnError is set, it takes the report instead. Each call hides the
// wait window, which gives three HideWait calls.
TEST_F(PrintObjectTest, ReportErrorGoesToOnErrorOrTheHost) {
    const SpoolgateError error("boom");
    engine.ReportError("a", &error);
    engine.ReportError("b", nullptr);
    std::vector<std::string> seen;
    engine.Request.OnError = [&seen](const std::string& message, const std::exception* e) {
        seen.push_back(message + (e != nullptr ? "+" : ""));
    };
    engine.ReportError("c", &error);
    EXPECT_THAT(host.Texts(C::Error), ElementsAre("a"));
    EXPECT_THAT(host.Texts(C::Warning), ElementsAre("b"));
    EXPECT_THAT(seen, ElementsAre("c+"));
    EXPECT_TRUE(engine.ReactivateWindow);
    EXPECT_EQ(host.Count(C::HideWait), 3);
}

// ---- the caller's loop ------------------------------------------------------------------

TEST_F(PrintObjectTest, CopiesPrintTheSameDataAndAFailureStopsThem) {
    // ".po 2" sets a PcFand left margin of 2 and is not printed. Each \x13 toggles underline and
    // becomes ESC - followed by 1 or 0. All three copies print this same single line.
    engine.Ini.PcFand = true;
    const std::string data = ".po 2\r\n\x13under\x13\r\n";
    const std::string file = Spool(data);
    TPathRec path;
    path.Copies = 3;
    path.CodePage = 895;
    std::vector<std::string> printed;
    pages.onLine = [&printed](std::string_view line) { printed.emplace_back(line); };
    EXPECT_TRUE(PrintSpoolFile(engine, file, &path, false));
    EXPECT_EQ(std::count(output.events.begin(), output.events.end(), "end"), 3);
    const std::vector<std::string> once = {"\x1b-\x01under\x1b-" + std::string(1, '\0')};
    EXPECT_EQ(printed, (std::vector<std::string>{once[0], once[0], once[0]}));
    EXPECT_EQ(engine.Request.InputCodePage, 895);
    EXPECT_EQ(engine.State.PcFandLeftMargin, 2);
    EXPECT_EQ(test::ReadBytes(file), data);

    // With the start failing, the loop gives up after the first copy: nothing is opened and
    // exactly one error is raised.
    output.events.clear();
    output.failStart = true;
    EXPECT_FALSE(PrintSpoolFile(engine, file, &path, false));
    EXPECT_EQ(output.events.size(), 0u);
    EXPECT_EQ(host.Count(C::Error), 1);  // one attempt, no further copies
}

// Four copies of a PDF make one file. The first line switches the caller mode to RecreateAsked, so
// the loop builds the PDF a second time, under its "created again" wait text, and then stops.
TEST_F(PrintObjectTest, PdfIsMadeOnceWhateverTheCopiesAndAgainWhenAsked) {
    TPathRec path;
    path.Printer = InternalPdfPrinterName();
    path.Copies = 4;
    int runs = 0;
    pages.onLine = [this, &runs](std::string_view) {
        ++runs;
        if (engine.Request.CallerMode == TPrintObject::TCallerMode::Normal)
            engine.Request.CallerMode = TPrintObject::TCallerMode::RecreateAsked;  // a delivery dialog asks for it
    };
    EXPECT_TRUE(PrintSpoolFile(engine, Spool("text"), &path, false));
    EXPECT_EQ(runs, 2);
    EXPECT_THAT(output.events, ElementsAre("pdf", "end", "pdf", "end"));
    EXPECT_THAT(host.Texts(C::ShowWait),
                ElementsAre(Utf8ToAnsi("Čekejte prosím,\r\nPDF soubor se znovu\r\nvytváří...")));
    EXPECT_FALSE(host.WaitWindowVisible());
}

// PrintSpoolFile catches the exception that PrintFile lets through, reports it with the file name
// and returns false.
TEST_F(PrintObjectTest, CallerReportsAnExceptionAsAFailure) {
    pages.onLine = [](std::string_view) { throw std::runtime_error("broken"); };
    const std::string file = Spool("text");
    EXPECT_FALSE(PrintSpoolFile(engine, file, nullptr, false));
    EXPECT_THAT(Errors(), ElementsAre("Chyba při tisku souboru [" + file + "]"));
}

}  // namespace
}  // namespace sg
