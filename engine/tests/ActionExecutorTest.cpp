#include "PageTestSupport.h"
#include "base/text/Ansi.h"
#include "base/text/CodePage.h"
#include "engine/OutputActions.h"
#include "engine/delivery/PdfFileNames.h"
#include "engine/input/ReservedPrinterNames.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace sg {
namespace {

using test::DrawnText;
using test::PageJob;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

const std::string esc = "\x1b";

// A row of the code table: ESC "~" letter, with the action and an end character.
void AddRow(TCodeList& codes, const std::string& letter, const std::string& action, int endChar = 0,
            int charsAfter = 0) {
    TCodeRec row;
    row.Code = esc + "~" + letter;
    row.Name = action;
    row.Action = action;
    row.EndChar = endChar;
    row.CharsAfterCode = charsAfter;
    codes.insert(codes.begin(), row);
}

struct TStateCase {
    const char* name;
    std::string data;
    std::function<void(const PageJob& job)> check;
};

TEST(ActionExecutorTest, ActionsSetThePageState) {
    const std::vector<TStateCase> cases = {
        {"CondensedOnAt15KeepsIt", "~F~C", [](const PageJob& j) { EXPECT_EQ(j.layout.Pitch, 15); }},
        {"CondensedOffFrom17Gives10", "~S~c", [](const PageJob& j) { EXPECT_EQ(j.layout.Pitch, 10); }},
        {"EliteToggles", "~E", [](const PageJob& j) { EXPECT_EQ(j.layout.Pitch, 12); }},
        {"EliteTogglesBack", "~E~E", [](const PageJob& j) { EXPECT_EQ(j.layout.Pitch, 10); }},
        // Double strike (bit 4) prints bold and keeps the height; every attribute is set.
        {"MasterSelectDoubleStrike", "~B\x10",
         [](const PageJob& j) {
             EXPECT_TRUE(j.job.Font.Style.Bold);
             EXPECT_FALSE(j.job.Font.Style.Underline);
             EXPECT_EQ(j.layout.HeightFactor, 1);
             EXPECT_EQ(j.layout.LineHeight, 100);
         }},
        {"MasterSelectCondensedWideUnderlined", "~B\xa5",
         [](const PageJob& j) {
             EXPECT_EQ(j.layout.Pitch, 20);
             EXPECT_EQ(j.layout.WidthFactor, 2);
             EXPECT_TRUE(j.job.Font.Style.Underline);
             EXPECT_FALSE(j.job.Font.Style.Bold);
         }},
        {"SevenSeventySeconds", "~7",
         [](const PageJob& j) {
             EXPECT_DOUBLE_EQ(j.layout.Lpi, 72.0 / 7);
             EXPECT_EQ(j.layout.LineHeight, 58);  // 58.33 kept exact, not 58 per line
             EXPECT_DOUBLE_EQ(j.layout.LineHeightExact, 600 / (72.0 / 7));
         }},
        {"MotionIndex8Is6Lpi", "~V8X", [](const PageJob& j) { EXPECT_DOUBLE_EQ(j.layout.Lpi, 6); }},
        {"CodeModeEpson", "~MEP}",
         [](const PageJob& j) { EXPECT_EQ(j.job.Request.CodeMode, TPrintObject::TCodeMode::Epson); }},
        {"CodeModeUserSet", "~M4}",
         [](const PageJob& j) { EXPECT_EQ(j.job.Request.CodeMode, TPrintObject::TCodeMode::UserSet2); }},
        {"CodeModeOtherText", "~Mx}",
         [](const PageJob& j) { EXPECT_EQ(j.job.Request.CodeMode, TPrintObject::TCodeMode::All); }},
        {"Copies", "~K3X", [](const PageJob& j) { EXPECT_EQ(j.job.Request.CopiesLeft, 3); }},
        {"ColourRed", "~R", [](const PageJob& j) { EXPECT_EQ(j.job.Font.Color, clRed); }},
        {"ColourBlue", "~b", [](const PageJob& j) { EXPECT_EQ(j.job.Font.Color, clBlue); }},
    };
    for (const TStateCase& c : cases) {
        SCOPED_TRACE(c.name);
        PageJob job;
        AddRow(job.codes, "F", "FontSize15CPI");
        AddRow(job.codes, "S", "FontSize17CPI");
        AddRow(job.codes, "C", "CondensedOn");
        AddRow(job.codes, "c", "CondensedOff");
        AddRow(job.codes, "E", "ChangeEliteOnOff");
        AddRow(job.codes, "B", "BitFont", 0, 1);
        AddRow(job.codes, "7", "LineHeight7/72");
        AddRow(job.codes, "V", "VerticalMotionIndex", 'X');
        AddRow(job.codes, "M", "CodeMode", '}');
        AddRow(job.codes, "K", "Copies", 'X');
        AddRow(job.codes, "R", "ColorRed");
        AddRow(job.codes, "b", "ColorBlue");
        std::string data;
        for (char ch : std::string(c.data)) data += ch == '~' ? esc + "~" : std::string(1, ch);
        job.Print(data + "A");
        c.check(job);
    }
}

TEST(ActionExecutorTest, RequestsForThePdfAreRecorded) {
    PageJob job;
    ASSERT_TRUE(job.Print("A\r\nB" + esc + "{MAIL:jan@example.cz;Faktura;Dobry den#CRLF#Jan#RIGHTBRACE#}" + esc +
                          "{PDFFILENAME:../../home/jan/FAKTURA}" + esc + "{PDFOUTFILE:C:\\OUT\\KOPIE}" + esc +
                          "{PDFSIGN\x01"
                          "Firma}" +
                          esc + "{PDFOUTVIEW}"));
    EXPECT_EQ(job.job.State.MailTo, "jan@example.cz");
    EXPECT_EQ(job.job.State.MailSubject, "Faktura");
    EXPECT_EQ(job.job.State.MailBody, "Dobry den\r\nJan}");
    // As the data give them; the finishing keeps nothing of them outside the PDF folder.
    EXPECT_EQ(job.job.State.PdfFileName, "../../home/jan/FAKTURA");
    EXPECT_EQ(ConfinedDataName(job.job.State.PdfFileName), "FAKTURA");
    EXPECT_TRUE(job.job.State.OutFile);
    EXPECT_EQ(job.job.State.OutFileName, "C:\\OUT\\KOPIE");
    EXPECT_EQ(ConfinedDataName(job.job.State.OutFileName), "KOPIE");
    EXPECT_TRUE(job.job.State.OutView);
    EXPECT_TRUE(job.job.State.SignRequested);
    EXPECT_EQ(job.job.State.SignSettingName, "Firma");
    EXPECT_EQ(job.job.State.SignPosX, 1);  // the cursor after "B": 60 of 4800 pixels
    EXPECT_EQ(job.job.State.SignPosY, 2);  // the top of the second line: 100 of 6600
}

// What the data of one job asked for never reaches the next job; what the caller set stays.
TEST(ActionExecutorTest, NextJobStartsWithoutTheRequestsOfTheLast) {
    PageJob job;
    AddRow(job.codes, "U", "UpperIndexOn");
    ASSERT_TRUE(job.Print("A\r\nB" + esc + "{MAIL:jan@example.cz;Faktura;Text}" + esc + "{PDFOUTFILE:KOPIE}" + esc +
                          "{PDFSIGN\x01"
                          "Firma}" +
                          esc + "~UC"));
    ASSERT_TRUE(job.job.State.SignRequested);
    ASSERT_EQ(job.job.State.ScriptMode, TPrintObject::TScriptMode::Superscript);
    job.job.ReactivateWindow = true;
    job.job.Request.CallerMode = TPrintObject::TCallerMode::Recreating;
    job.job.Request.RecreatePassword = "nove";

    ASSERT_TRUE(job.Print("D"));
    const TPrintObject::TJobState& state = job.job.State;
    EXPECT_EQ(state.MailTo + state.MailSubject + state.MailBody, "");
    EXPECT_FALSE(state.OutFile || state.OutMail || state.OutView || state.OutForm);
    EXPECT_EQ(state.OutFileName, "");
    EXPECT_FALSE(state.SignRequested);
    EXPECT_EQ(state.SignSettingName, "");
    EXPECT_EQ(state.SignPosX, -1);
    EXPECT_EQ(state.SignPosY, -1);
    EXPECT_EQ(state.ScriptMode, TPrintObject::TScriptMode::Normal);
    EXPECT_EQ(state.PdfPassword, "nove");   // the re-creation run takes the caller's password
    EXPECT_TRUE(job.job.ReactivateWindow);  // the caller clears it
    EXPECT_EQ(job.job.Request.CodeList, &job.codes);
}

// The command keeps the folder the data name; the finishing makes it a place below the PDF folder.
TEST(ActionExecutorTest, PdfNamesFromTheDataKeepTheirFolderInsideThePdfFolder) {
    struct Case {
        const char* data;
        const char* command;  // what the command keeps
        const char* stored;   // where the PDF goes, below the PDF folder
    };
    for (const Case& c :
         {Case{"REPORT", "REPORT", "REPORT"}, Case{" faktury/F009 ", "faktury/F009", "faktury/F009"},
          Case{"dobropisy\\F009", "dobropisy\\F009", "dobropisy/F009"}, Case{"/etc/passwd", "/etc/passwd", "passwd"},
          Case{"..\\..\\A.PDF", "..\\..\\A.PDF", "A.PDF"}, Case{"C:A", "C:A", "A"}, Case{"C:\\x", "C:\\x", "x"},
          Case{"..", "", ""}, Case{"dir/", "", ""}, Case{"dir\\..", "", ""}}) {
        const std::string kept = PdfNameFromData(c.data);
        EXPECT_EQ(kept, c.command) << c.data;
        EXPECT_EQ(ConfinedDataName(kept), c.stored) << c.data;
    }
}

// The names a PDF is stored under are read in the data's code page, as its mail fields are.
TEST(ActionExecutorTest, PdfNamesAreReadInTheDataCodePage) {
    using TState = TPrintObject::TJobState;
    const std::string name = Utf8ToAnsi("účty/Faktura č1");
    struct Case {
        const char* before;  // the data before the name
        const char* after;
        std::string TState::*field;
    };
    for (const Case& c : {Case{"A\r\nB\x1b{PDFOUTFILE:", "}C", &TState::OutFileName},
                          Case{"A\r\nB\x1b{PDFFILENAME:", "}C", &TState::PdfFileName},
                          Case{"A\r\nB\x1b{PDF:", "\theslo}C", &TState::PdfFileName},
                          Case{"\x1b{PDF:", "\theslo}A\r\nB", &TState::PdfFileName}}) {  // the first line's request
        for (int codePage : {852, 895}) {
            PageJob job;
            job.Print(c.before + ConvertWinToDosCodePage(name, codePage) + c.after, 0, codePage);
            EXPECT_EQ(AnsiToUtf8(job.job.State.*c.field), "účty/Faktura č1") << c.before << " " << codePage;
        }
    }
}

TEST(ActionExecutorTest, PdfCommandAfterPrintedTextContinuesInAPdf) {
    PageJob job;
    ASSERT_TRUE(job.Print("A\r\nB" + esc + "{PDF:VYPIS\theslo}C"));
    ASSERT_EQ(job.output.changes.size(), 1u);
    EXPECT_TRUE(job.output.changes[0].ToPdf);
    EXPECT_TRUE(job.output.changes[0].InternalPdf);
    EXPECT_EQ(job.output.changes[0].PdfPassword, "heslo");
    EXPECT_TRUE(job.output.changePrinted[0]);
    EXPECT_TRUE(job.job.State.PdfOutput);
    EXPECT_EQ(job.job.State.PdfFileName, "VYPIS");
    EXPECT_EQ(job.output.documents, 2);
    const auto pages = job.TextPages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].size(), 2u);
    // The PDF starts at the top of its first page, below the PDF's own top space, at the column
    // where the command left the line.
    ASSERT_EQ(pages[1].size(), 1u);
    EXPECT_EQ(pages[1][0].Text, "C");
}

// "Výchozí tiskárna" as the PDF printer means the internal writer here as at the start of a job.
TEST(ActionExecutorTest, PdfCommandWithTheDefaultPrinterSettingUsesTheInternalWriter) {
    PageJob job;
    job.job.Ini.PDFPrinterName = DefaultPrinterName();
    ASSERT_TRUE(job.Print("A\r\n" + esc + "{PDF}B"));
    ASSERT_EQ(job.output.changes.size(), 1u);
    EXPECT_TRUE(job.output.changes[0].InternalPdf);
    EXPECT_TRUE(job.job.State.PdfOutput && job.job.State.InternalPdf);

    PageJob outside;
    outside.job.Ini.PDFPrinterName = "PDFCreator";
    ASSERT_TRUE(outside.Print("A\r\n" + esc + "{PDF}B"));
    ASSERT_EQ(outside.output.changes.size(), 1u);
    EXPECT_FALSE(outside.output.changes[0].InternalPdf);
    EXPECT_TRUE(outside.job.State.PdfOutput);  // an outside PDF printer is PDF output too
    EXPECT_FALSE(outside.job.State.InternalPdf);
}

TEST(ActionExecutorTest, PrinterNamedByTheData) {
    PageJob job;
    ASSERT_TRUE(job.Print(esc + "{PRNNAME:Laser}A" + esc + "{PRNNAME:Nikde}B"));
    EXPECT_TRUE(job.output.changes.empty());  // the printer in use, then an unknown one
    ASSERT_EQ(job.errors.size(), 1u);
    EXPECT_EQ(AnsiToUtf8(job.errors[0]), "Tiskárna [Nikde] zadaná v tiskovém souboru neexistuje.");
    EXPECT_EQ(test::DrawnTexts(job.output.Pages().at(0)).size(), 2u);

    PageJob other;
    ASSERT_TRUE(other.Print("A\r\nB" + esc + "{PRNNAME:Matrix}C"));
    ASSERT_EQ(other.output.changes.size(), 1u);
    EXPECT_EQ(other.output.changes[0].Printer, "Matrix");
    EXPECT_EQ(other.job.State.PrinterName, "Matrix");
    EXPECT_EQ(other.output.documents, 2);
}

TEST(ActionExecutorTest, MailRequestTurnsAnUnprintedJobIntoAPdf) {
    PageJob job;
    ASSERT_TRUE(job.Print(esc + "{PDFOUTMAIL:jan@example.cz;Vypis;Dobry den}A"));
    EXPECT_TRUE(job.job.State.OutMail);
    EXPECT_EQ(job.job.State.OutMailTo, "jan@example.cz");
    EXPECT_EQ(job.job.State.MailSubject, "Vypis");
    ASSERT_EQ(job.output.changes.size(), 1u);
    EXPECT_TRUE(job.output.changes[0].ToPdf && job.output.changes[0].InternalPdf);
    EXPECT_FALSE(job.output.changePrinted[0]);  // nothing printed: the printer document is dropped
    EXPECT_TRUE(job.job.State.PdfOutput && job.job.State.InternalPdf);

    // Once pages went to the printer there is no PDF to mail: the request is reported, not lost.
    PageJob printed;
    ASSERT_TRUE(printed.Print("A\r\n" + esc + "{PDFOUTMAIL:jan@example.cz}B"));
    EXPECT_TRUE(printed.output.changes.empty());
    ASSERT_EQ(printed.errors.size(), 1u);
    EXPECT_THAT(AnsiToUtf8(printed.errors[0]), HasSubstr("Laser"));
}

TEST(ActionExecutorTest, FailedSwitchToPdfCancelsTheJob) {
    PageJob job;
    job.output.failChanges = true;
    EXPECT_FALSE(job.Print("A" + esc + "{PDF}B\r\nC"));
    EXPECT_TRUE(job.job.Request.Cancelled);
    ASSERT_EQ(job.errors.size(), 1u);
    EXPECT_EQ(job.errors[0], "output refused");
}

TEST(ActionExecutorTest, TopMarginInLinesNeverOverprintsAPage) {
    PageJob job;
    ASSERT_TRUE(job.Print("A" + esc + "&l5EB\r\n\fC", 1));
    const auto pages = job.TextPages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(test::DrawnTexts(job.output.Pages()[0]).at(1).X, 65);  // B goes on after A
    EXPECT_EQ(pages[1][0].Y, -10 + 500);                             // the next page starts lower
}

TEST(ActionExecutorTest, MissingPicturesAreReportedAndPrintingGoesOn) {
    PageJob job;
    AddRow(job.codes, "P", "PrintPicture", 1);
    ASSERT_TRUE(job.Print("A" + esc +
                          "~Pchybi.bmp\x01"
                          "B" +
                          esc +
                          "~Pchybi.bmp\x01"
                          "C"));
    ASSERT_EQ(job.errors.size(), 2u);
    EXPECT_EQ(AnsiToUtf8(job.errors.at(0)), "Obrázek [chybi.bmp] neexistuje");
    EXPECT_EQ(test::DrawnTexts(job.output.Pages().at(0)).size(), 3u);
}

TEST(ActionExecutorTest, PrintTextDrawsWithItsOwnFontAndLeavesTheCursor) {
    PageJob job;
    ASSERT_TRUE(job.Print("A" + esc + "{PRINTTEXT:Ahoj\tArial\t10\tBOLD INV}B"));
    const auto calls = job.output.Pages().at(0);
    const auto texts = test::DrawnTexts(calls);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1].Text, "Ahoj");
    EXPECT_THAT(texts[1].Font, HasSubstr("Arial"));
    EXPECT_THAT(texts[1].Font, HasSubstr("w700"));
    EXPECT_EQ(texts[2].Text, "B");
    EXPECT_EQ(texts[2].X, 65);  // the cursor did not move
    EXPECT_EQ(texts[2].Font, texts[0].Font);
    EXPECT_THAT(calls, testing::Contains(HasSubstr("FillRect(59,")));  // inverse: a box behind
}

TEST(ActionExecutorTest, SetFontWithAutoShrinksToTheCell) {
    PageJob job;
    ASSERT_TRUE(job.Print(esc + "{FONT:Courier New,40,BOLD}" + esc + "{FONT:Courier New,AUTO}A"));
    const auto texts = job.TextPages().at(0);
    ASSERT_EQ(texts.size(), 1u);
    // 13 points: 108 pixels high, 54 wide; 14 points would be 59 and not leave 2 pixels.
    EXPECT_EQ(texts[0].Font, "Courier New 120/54 w700 cs238");
}

TEST(ActionExecutorTest, LandscapeTurnsThePdfPageInPlace) {
    PageJob job;
    job.job.Ini.PrinterName = InternalPdfPrinterName();
    ASSERT_TRUE(job.Print("A" + esc + "&l1OB", 1));
    ASSERT_EQ(job.output.changes.size(), 1u);
    EXPECT_EQ(job.output.changes[0].PageOrientation, 2);
    EXPECT_EQ(job.output.documents, 1);
    EXPECT_TRUE(job.output.IsLandscape());

    // A printer cannot turn a sheet: the pages so far are one document, the rest another.
    PageJob printer;
    ASSERT_TRUE(printer.Print("A" + esc + "&l1OB", 1));
    ASSERT_EQ(printer.output.changes.size(), 1u);
    EXPECT_TRUE(printer.output.changePrinted[0]);
    EXPECT_EQ(printer.output.documents, 2);
    EXPECT_EQ(printer.output.ended, 2);
}

// A form feed before the turn: the PDF turns the next page, not the one printed on. A printer's
// new document is the next sheet by itself: the first document ends with its one page, not with
// an empty sheet after it.
TEST(ActionExecutorTest, FormFeedBeforeATurnMakesNoEmptySheet) {
    for (const bool pdf : {true, false}) {
        SCOPED_TRACE(pdf ? "PDF" : "printer");
        PageJob job;
        if (pdf) job.job.Ini.PrinterName = InternalPdfPrinterName();
        ASSERT_TRUE(job.Print("A\f" + esc + "&l1OB", 1));
        const auto pages = job.TextPages();
        ASSERT_EQ(pages.size(), 2u);
        ASSERT_EQ(pages[0].size(), 1u);
        EXPECT_EQ(pages[0][0].Text, "A");
        ASSERT_EQ(pages[1].size(), 1u);
        EXPECT_EQ(pages[1][0].Text, "B");
        EXPECT_EQ(job.output.documents, pdf ? 1 : 2);
        EXPECT_TRUE(job.output.IsLandscape());
    }
}

}  // namespace
}  // namespace sg
