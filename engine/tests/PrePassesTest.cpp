/*
 * Tests the passes that prepare spool data before printing. One converts PC FAND reports into
 * Epson codes and reads their header margin. Others insert picture and text codes after a search
 * text and apply #KEY:value# commands from text records. Others work out the default font from the
 * longest printed line and trim end-of-file marks and blank lines. Another group reads the PDF and
 * printer requests of the first line and removes printer commands from raw data. RunPrePasses
 * chains them all on a copy of the job's settings; the last tests check that it repeats and that
 * it copes with random bytes and with a golden file.
 */
#include "engine/input/AfterTextInsertion.h"
#include "engine/input/CommandParams.h"
#include "engine/input/DocumentPrePasses.h"
#include "engine/input/FirstLineRequests.h"
#include "engine/input/InputPrePasses.h"
#include "engine/input/TFandConversion.h"
#include "engine/input/TextCommands.h"
#include "settings/FactoryCodes.h"

#include "base/text/Ansi.h"
#include "settings/CodeTable.h"
#include "testsupport/SettingsFiles.h"

#include <cstdint>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace sg {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A picture record with just the fields the after-text pass reads.
TPictureRec Picture(int id, int automat, std::string afterText) {
    TPictureRec rec;
    rec.ID = id;
    rec.AutomatPrintPicture = automat;
    rec.AutomatPrintPictureAfterText = std::move(afterText);
    return rec;
}

// AutomatPrintText is fixed at 3 for every text record built here.
TTextRec Text(int id, std::string name, std::string text, std::string afterText) {
    TTextRec rec;
    rec.ID = id;
    rec.Name = std::move(name);
    rec.Text = std::move(text);
    rec.AutomatPrintText = 3;
    rec.AutomatPrintTextAfterText = std::move(afterText);
    return rec;
}

// Prefixes the escape byte.
std::string E(std::string_view s) { return "\x1b" + std::string(s); }
// Builds raw bytes from ints, so control bytes and NUL can be written without string escapes.
std::string B(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s += static_cast<char>(b);
    return s;
}

// ---- PC FAND conversion ------------------------------------------------------------------

struct FandCase {
    std::string input;     // one line
    std::string expected;  // without the CR LF
};

// Each switch byte toggles: its first occurrence emits the on code, its second the off code. Byte
// 24 is dropped, and bytes not used as switches, such as 0x8A, pass through unchanged.
TEST(ConvertFromFand, SwitchesBecomeEpsonCodesInBothDirections) {
    const std::vector<FandCase> cases = {
        {B({1}) + "a" + B({1}), E("M") + "a" + E("P")},
        {B({2, 2}), E("G") + E("F")},
        {B({4, 4}), E(B({'W', 1})) + E(B({'w', 1})) + E(B({'W', 0})) + E(B({'w', 0}))},
        {B({5, 5}), E(B({15})) + E(B({18}))},
        {B({17, 17}), E(B({'W', 1})) + E(B({'W', 0}))},
        {B({19, 19}), E(B({'-', 1})) + E(B({'-', 0}))},
        {B({20, 20}), E(B({'3', 23})) + E("2")},
        {B({22, 22}), E(B({'W', 1})) + E(B({'W', 0}))},
        {B({23, 23}), E("4") + E("5")},
        {B({24}) + "x" + B({24}), "x"},
        {"plain \x8a", "plain \x8a"},
        // the pair 5/1 is a switch of its own and re-asserts underline, italic and bold
        {B({19, 23, 2, 5, 1, 1, 5}), E(B({'-', 1})) + E("4") + E("G") + E("M") + E(B({15})) + E(B({'-', 1})) + E("4") +
                                         E("G") + E("P") + E(B({18})) + E(B({'-', 1})) + E("4") + E("G")},
        // the pair does not touch the switches of 1 and 5
        {B({5, 1, 1}), E("M") + E(B({15})) + E("M")},
    };
    for (const FandCase& c : cases) {
        // With an empty code table, the Epson codes listed in the cases are what comes out. Every
        // input line comes back ending in CR LF.
        const TFandConversion result = ConvertFromFand(c.input, {}, 0);
        EXPECT_EQ(result.Text, c.expected + "\r\n") << ::testing::PrintToString(c.input);
    }
}

TEST(ConvertFromFand, SwitchesLastAcrossLinesAndHeaderGivesTheMargin) {
    // Header lines at the start (.TI, .po, .he) are dropped. The first .po gives the margin, 5.
    // The blanks at the end of "bold  " are trimmed. Switch 2 stays on across the line end until
    // its second occurrence, and the later ".po 9" is printed as text.
    const TFandConversion result = ConvertFromFand(
        ".TI Report\r\n.po 5\r\n.he x\r\n" + B({2}) + "bold  \r\nstill" + B({2}) + "\r\n.po 9\r\n", {}, 0);
    EXPECT_EQ(result.LeftMargin, 5);
    EXPECT_EQ(result.Text, E("G") + "bold\r\nstill" + E("F") + "\r\n.po 9\r\n");
}

TEST(ConvertFromFand, BadMarginsReadAsNone) {
    // A margin that is missing, negative, too large for its type or followed by letters reads as
    // -1.
    for (const char* header : {".poX", ".po", ".po -3", ".po 99999999999999", ".po 5x"}) {
        EXPECT_EQ(ConvertFromFand(std::string(header) + "\r\ntext", {}, 0).LeftMargin, -1) << header;
    }
}

TEST(ConvertFromFand, TakesCodesFromTheTableByComment) {
    TCodeList codes;
    AddCode(codes, {E("(s3B"), "tucne", 0, "FontBoldOn", "", "pcfandctrl-ton", 0, 0});
    // The row is found by its comment even when case and spacing differ. The "C" after ESC & a in
    // the expected output comes from this row's last field.
    AddCode(codes, {E("&a"), "pozice", 0, "HorizontalPosition", "", "PCFANDCTRL - TOFF", 0, 'C'});
    EXPECT_EQ(ConvertFromFand(B({20}) + "t" + B({20}), codes, 0).Text, E("(s3B") + "t" + E("&aC") + "\r\n");
}

// ---- after-text insertion ----------------------------------------------------------------

TEST(AfterText, PictureCodeFollowsEveryOccurrenceInFileOrder) {
    // Only the picture with AutomatPrintPicture 3 is inserted here, so record 8 adds nothing.
    const TPictureList pictures = {Picture(7, 3, "Podpis:"), Picture(8, 2, "Podpis:")};
    std::string data = "Podpis: A\r\nPodpis: B";
    EXPECT_TRUE(AutomatPrintPicturesAfterText(data, 1250, pictures));
    // The code goes after every occurrence of the search text, not only the first, and the text
    // after it stays in place.
    EXPECT_EQ(data, "Podpis:" + E("{PICT}7") + B({1}) + " A\r\nPodpis:" + E("{PICT}7") + B({1}) + " B");
}

TEST(AfterText, CodeHoldingTheSearchTextIsNotFoundAgain) {
    // Each search must carry on after the code it just inserted. A search text that also occurs
    // inside PictureCode would otherwise be found in it again, and the insertion would never end.
    for (const char* search : {"1", "PICT", "{", "\x1b"}) {
        const TPictureList pictures = {Picture(1, 3, search)};
        std::string data = std::string("x") + search + "y";
        EXPECT_TRUE(AutomatPrintPicturesAfterText(data, 1250, pictures)) << search;
        EXPECT_EQ(data, std::string("x") + search + PictureCode(1) + "y") << search;
    }
}

TEST(AfterText, SearchesWindowsTextButInsertsIntoTheDosBytes) {
    // "Š" is 0xE6 in code page 852 and 0x8A in Windows-1250.
    const TPictureList pictures = {Picture(3, 3, "\x8a")};
    std::string data =
        "a\xe6"
        "b";
    // With code page 852 the data is searched as Windows text, but the code is inserted at the
    // same place in the original bytes, which are left as they were.
    EXPECT_TRUE(AutomatPrintPicturesAfterText(data, 852, pictures));
    EXPECT_EQ(data, "a\xe6" + PictureCode(3) + "b");
}

TEST(AfterText, TextRecordsInsertTheirCodeOrApplyTheirCommands) {
    const TTextList texts = {Text(4, "razitko", "Schvaleno", "Konec"),
                             Text(5, "nastaveni", "#PRINTER:Laser#x#CONSTANTFONTHEIGHT:maybe#", "Konec"),
                             Text(6, "jiny", "#DEFAULTFONTPITCH12CPI:14#", "chybi")};
    TIniPrint settings;
    settings.StaticHeight = true;
    bool reload = false;
    std::vector<std::string> errors;
    std::string data = "Konec";
    // The lookup returns a listed name only for the exact key "laser", so "Laser" from the record
    // finds nothing and is reported. Record 4 holds plain text, so its code is inserted; record 5
    // holds commands, so they are applied and reload is set; record 6's search text "chybi" is not
    // in the data.
    const bool inserted = AutomatPrintTextsAfterText(
        data, 1250, texts, settings, reload,
        [](const std::string& name) -> std::optional<std::string> {
            if (name == "laser") return "Laser";
            return std::nullopt;
        },
        [&errors](const std::string& message, const std::exception*) { errors.push_back(AnsiToUtf8(message)); });
    EXPECT_TRUE(inserted);
    EXPECT_EQ(data, "Konec" + E("{PRINTLISTTEXT") + B({1}) + "4}");
    EXPECT_TRUE(reload);
    EXPECT_EQ(settings.PrinterName, "");  // "Laser" is not the listed spelling the lookup knows
    // "maybe" is not a known truth value, so StaticHeight keeps the true it had.
    EXPECT_TRUE(settings.StaticHeight);
    EXPECT_EQ(settings.CharPerInch12CPI, 0.0f);  // that record's search text is absent
    EXPECT_THAT(errors,
                ElementsAre("Tiskárna [Laser] zadaná v textu [nastaveni] neexistuje.",
                            "Logickou hodnotu [maybe] zadanou jako parametr v textu [nastaveni] nelze rozpoznat."));
}

TEST(TextCommands, ApplyValuesAndReportBadOnes) {
    TIniPrint settings;
    std::vector<std::string> errors;
    const auto report = [&errors](const std::string& message, const std::exception*) {
        errors.push_back(AnsiToUtf8(message));
    };
    const auto lookup = [](const std::string& name) -> std::optional<std::string> { return name; };
    // Good values are applied even when another command in the same text fails, and the call still
    // returns true. "x" for the 20 CPI pitch only adds an error.
    EXPECT_TRUE(InterpretTextCommand(
        "#PRINTER:Tisk 1##DEFAULTFONTPITCH10CPI:11##DEFAULTFONTPITCH20CPI:x##CONSTANTFONTHEIGHT:ano#", "r", settings,
        lookup, report));
    EXPECT_EQ(settings.PrinterName, "Tisk 1");
    EXPECT_EQ(settings.CharPerInch10CPI, 11.0f);
    EXPECT_TRUE(settings.StaticHeight);
    EXPECT_THAT(errors, ElementsAre("Hodnotu [x] zadanou jako parametr v textu [r] nelze převést na integer."));

    // With an empty lookup, the printer name is taken exactly as written, accented letters
    // included.
    EXPECT_TRUE(
        InterpretTextCommand(Utf8ToAnsi("#PRINTER:pdf - VESTAVĚNÁ tiskárna Spoolgateu#"), "r", settings, {}, report));
    EXPECT_EQ(settings.PrinterName, Utf8ToAnsi("pdf - VESTAVĚNÁ tiskárna Spoolgateu"));
    // A lower-case key is not a command, and "#PRINTER:" without a closing "#" is not read, so
    // nothing applies and the call returns false.
    EXPECT_FALSE(InterpretTextCommand("#printer:x# #PRINTER:unclosed", "r", settings, lookup, report));
}

struct SubstCase {
    std::string key, text, value, rest;
};

TEST(TextCommands, ExtractSubstParam) {
    const std::vector<SubstCase> cases = {
        {"printer", "a#PRINTER:P1#b", "P1", "ab"},
        {"PRINTER", "a#printer:P1#b", "", "a#printer:P1#b"},  // the key in the text counts case
        {"PRINTER", "#PRINTER:P1", "", "#PRINTER:P1"},        // no closing "#"
        {"PRINTER", "#PRINTER:#", "", ""},
    };
    for (const SubstCase& c : cases) {
        std::string text = c.text;
        // The key is matched as upper case against text that must itself be upper case. A found
        // command is cut out of the text, and an empty value still removes it.
        EXPECT_EQ(ExtractSubstParam(c.key, text), c.value) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
    }
}

// ---- the whole-document passes -----------------------------------------------------------

TEST(DefaultFont, ThresholdsOfTheLongestLine) {
    // The boundaries are 80, 96, 120 and 136 printed characters. Each step past one gives the next
    // font, up to 5; for example, a longest line of 97 gives 3.
    const std::vector<std::pair<std::size_t, int>> cases = {{0, 1},   {80, 1},  {81, 2},  {96, 2},  {97, 3},
                                                            {120, 3}, {121, 4}, {136, 4}, {137, 5}, {100000, 5}};
    for (const auto& [width, font] : cases) EXPECT_EQ(DefaultFontForWidth(width), font) << width;
}

TEST(DefaultFont, CodesAndLineControlsDoNotCount) {
    TCodeList codes;
    DefaultPrintCodes(codes, false);
    // The line holds 80 letters, then a PCL command, a reset, CR, FF, NUL and five blanks. Only
    // the letters count, so the expected width is 80.
    const std::string line = std::string(80, 'x') + E("(s10H") + E("E") + "\r\f" + std::string(1, '\0') + "     ";
    EXPECT_EQ(LongestPrintedLine(line + "\r\nshort", codes, 1, 0, 852), 80u);
    // an arrow prints in a DOS code page, a control byte that no code takes does not, nor does a
    // PCL command cut at the end of the data
    EXPECT_EQ(LongestPrintedLine(B({24, 7}) + "ab", codes, 1, 0, 852), 3u);
    EXPECT_EQ(LongestPrintedLine(B({24, 7}) + "ab", codes, 1, 0, 1250), 2u);
    EXPECT_EQ(LongestPrintedLine("ab" + E("(s"), codes, 1, 0, 852), 2u);
    // AltEscape makes a printable byte a control byte; one that starts no code prints
    EXPECT_EQ(LongestPrintedLine("a~b~", {}, 0, '~', 852), 4u);
    // a picture's data is no text, in its own language only, even where it holds line ends
    const std::string logo = E("*!") + B({100, 0}) + std::string(150, 'x') + "\r\n" + std::string(148, 'x');
    // In the Epson modes 2 and 0 the picture's bytes, line end included, are skipped as data. The
    // widest line is then "ab" + "cd", 4 wide, against "efg".
    EXPECT_EQ(LongestPrintedLine("ab" + logo + "cd\r\nefg", codes, 2, 0, 852), 4u);
    EXPECT_EQ(LongestPrintedLine("ab" + logo + "cd\r\nefg", codes, 0, 0, 852), 4u);
    // in PCL data ESC * ! is a PCL command broken by its "!": the rest is text
    EXPECT_EQ(LongestPrintedLine("ab" + logo + "cd\r\nefg", codes, 1, 0, 852), 154u);
}

// With the Epson codes a tab moves to its stop, as on the page; one that prints nothing after it
// widens nothing.
TEST(DefaultFont, EpsonTabsMoveToTheirStops) {
    TCodeList codes;
    DefaultPrintCodes(codes, false);
    const std::string stops = E("D") + B({40, 90, 0});
    EXPECT_EQ(LongestPrintedLine(stops + "a\tb\r\n\tc", codes, 2, 0, 852), 41u);
    EXPECT_EQ(LongestPrintedLine(stops + "a\tb\tc", codes, 0, 0, 852), 91u);
    // Without stops set, each tab goes to the next multiple of eight: a→1, tab→8, b→9, tab→16,
    // c→17.
    EXPECT_EQ(LongestPrintedLine("a\tb\tc", codes, 2, 0, 852), 17u);  // every eight characters
    // ESC @ clears the stops set before it, so the default of eight applies and "a\tb" gives 9.
    EXPECT_EQ(LongestPrintedLine(stops + E("@") + "a\tb", codes, 2, 0, 852), 9u);
    // Tabs that end the line print nothing after them, so the width stays 3.
    EXPECT_EQ(LongestPrintedLine(stops + "abc\t\t", codes, 2, 0, 852), 3u);
    EXPECT_EQ(LongestPrintedLine("a\tb", codes, 1, 0, 852), 2u);  // PCL has no tab stops
}

struct TruncateCase {
    std::string data;
    bool pcFand;
    std::string expected;
};

TEST(TruncateEmptyLines, EndOfFileMarksAndBlankDocuments) {
    // Trailing end-of-file marks, blanks and empty lines go. A backspace before the mark stays
    // unless pcFand is set. A document of only blanks, line ends and controls becomes empty, and
    // one with no mark keeps its trailing blanks.
    const std::vector<TruncateCase> cases = {
        {"text \x1a  ", false, "text"},  {"text\r\n\x1a\x1a \x1a", false, "text"}, {"text\x08\x1a", false, "text\x08"},
        {"text\x08 \x1a", true, "text"}, {"text\x1a\r\n", false, "text"},  // the mark before the last line end goes too
        {"text\r\n", false, "text\r\n"}, {"  \r\n\f\x1b \r\n", false, ""},         {"text  ", false, "text  "},
    };
    for (const TruncateCase& c : cases) {
        std::string data = c.data;
        const bool changed = TruncateEmptyLinesAtDocumentEnd(data, c.pcFand);
        // The returned flag must be true exactly when the data changed.
        EXPECT_EQ(changed, data != c.data) << ::testing::PrintToString(c.data);
        EXPECT_EQ(data, c.expected) << ::testing::PrintToString(c.data);
    }
}

// ---- requests of the first line ----------------------------------------------------------

struct PdfCase {
    std::string line;
    bool requested, hasParameter;
    std::string fileName, password;
};

TEST(FirstLine, PdfRequests) {
    // A tab or byte 2 separates file name from password; ";" does not. The keyword matches in any
    // case, but {PDFOUTFILE is another command, and a request without its closing brace is none.
    const std::vector<PdfCase> cases = {
        {E("{PDF:faktura\theslo}") + "text", true, true, "faktura", "heslo"},
        {"x" + E("{PDF") + B({1}) + "[faktura" + B({2}) + "heslo]}", true, true, "faktura", "heslo"},
        {E("{PDF:faktura;heslo}"), true, true, "faktura;heslo", ""},
        {E("{PDF:\theslo}"), true, true, "", "heslo"},
        {E("{PDF:}"), true, false, "", ""},
        {E("{pdf}text"), true, false, "", ""},
        {"text" + E("{PDF}"), false, false, "", ""},
        {E("{PDF:unclosed"), false, false, "", ""},
        {E("{PDFOUTFILE:a.pdf}"), false, false, "", ""},
        {"", false, false, "", ""},
    };
    for (const PdfCase& c : cases) {
        const TPdfRequest request = ParsePdfRequest(c.line);
        EXPECT_EQ(request.Requested, c.requested) << ::testing::PrintToString(c.line);
        EXPECT_EQ(request.HasParameter, c.hasParameter) << ::testing::PrintToString(c.line);
        EXPECT_EQ(request.FileName, c.fileName) << ::testing::PrintToString(c.line);
        EXPECT_EQ(request.Password, c.password) << ::testing::PrintToString(c.line);
    }
}

TEST(FirstLine, IsTheFirstLineWithoutTrailingBlanks) {
    // Trailing blanks go, but the end-of-file mark before them stays. A form feed ends the line
    // and is kept in it.
    EXPECT_EQ(FirstLine("first \x1a  \r\nsecond"), "first \x1a");
    EXPECT_EQ(FirstLine("page\fnext"), "page\f");
    EXPECT_EQ(FirstLine(""), "");
    // A view into the data: a file of one line of many megabytes is not copied for it.
    const std::string data = std::string(1000, 'x') + "  \r\nnext";
    // The same data pointer proves that a view into the input is returned, not a copy.
    EXPECT_EQ(FirstLine(data).data(), data.data());
    EXPECT_EQ(FirstLine(data).size(), 1000u);
}

TEST(FirstLine, PrinterRequestTakesTheListedNameOrReports) {
    const auto lookup = [](const std::string& name) -> std::optional<std::string> {
        if (name == "laser 2") return "Laser 2";
        return std::nullopt;
    };
    std::vector<std::string> errors;
    const auto report = [&errors](const std::string& message, const std::exception*) {
        errors.push_back(AnsiToUtf8(message));
    };
    // The lookup turns "laser 2" into its listed spelling. The duplex code counts as 2 here
    // because a "}" follows it.
    TPrinterRequest request = PrinterNameFromFile(E("{PRNNAME:[laser 2]}") + E("&l1S") + "}", lookup, report);
    EXPECT_EQ(request.Name, "Laser 2");
    EXPECT_EQ(request.Duplex, 2);
    request = PrinterNameFromFile(E("&l1S") + E("{PRNNAME") + B({1}) + "nikde}", lookup, report);
    EXPECT_EQ(request.Name, "");
    EXPECT_EQ(request.Duplex, 2);
    request = PrinterNameFromFile("x}" + E("&l1S") + E("{PRNNAME:laser 2"), lookup, report);
    EXPECT_EQ(request.Name, "");   // the command is cut off
    EXPECT_EQ(request.Duplex, 0);  // no "}" behind the duplex code
    EXPECT_THAT(errors, ElementsAre("Tiskárna [nikde] zadaná v tiskovém souboru neexistuje."));
}

TEST(RawData, PrinterCommandsAreRemovedWhereverTheyLie) {
    const std::string generic = E("{PRNNAME") + B({1}) + "Generic / Text Only}";
    const std::string block(1020, 'x');
    EXPECT_EQ(RemovePrinterCommands(generic + "text\r\n"), "text\r\n");
    EXPECT_EQ(RemovePrinterCommands(block + generic + "y"), block + "y");  // across a 1024-byte block
    EXPECT_EQ(RemovePrinterCommands("a" + E("{PRNNAME:Matrix}") + "b" + E("{PRNNAME:x}")), "ab");
    // A command with no closing brace is left as it is, and so is a name that only starts like the
    // command, such as PRNNAMEX.
    EXPECT_EQ(RemovePrinterCommands("a" + E("{PRNNAME:cut")), "a" + E("{PRNNAME:cut"));
    EXPECT_EQ(RemovePrinterCommands(E("{PRNNAMEX}") + E("{PRNNAME")), E("{PRNNAMEX}") + E("{PRNNAME"));
    const std::string binary("\0\xff\x1b{\x1b", 5);
    // Bytes that merely begin like a command, ending at an escape, come back unchanged.
    EXPECT_EQ(RemovePrinterCommands(binary), binary);
}

struct ParamCase {
    std::string param;
    int n;
    std::string word;
};

TEST(CommandParams, WordsOfEmbeddedCommands) {
    const std::vector<ParamCase> cases = {
        {"a;b\tc" + B({2}) + "d", 1, "a"},
        {"a;b\tc" + B({2}) + "d", 3, "c"},
        {"a;b\tc" + B({2}) + "d", 4, "d"},
        {"a;b", 3, ""},
        {";b", 1, ""},
        {";b", 2, "b"},
        {"a;;c", 2, ""},
        {"x#STREDNIK#y#RIGHTBRACE#;z", 1, "x;y}"},
        {"", 1, ""},
    };
    // Words are numbered from 1 and split at ";", tab and byte 2, and an empty field gives an
    // empty word. The #...# placeholders are replaced only after the split, so the characters they
    // stand for do not split the word.
    for (const ParamCase& c : cases)
        EXPECT_EQ(GetParam(c.param, c.n, kCommandParamMode), c.word) << c.param << " " << c.n;
}

// ---- the chain -----------------------------------------------------------------------------

TEST(RunPrePasses, SameResultEveryRunAndTheSettingsChangeForTheJobOnly) {
    TCodeList codes;
    DefaultPrintCodes(codes, false);
    const TPictureList pictures = {Picture(2, 3, "TOTAL")};
    TTextList texts;
    TIniPrint saved;
    saved.PcFand = true;
    saved.IniFontByDoc = true;
    saved.TruncateEmptyLinesAtDocumentEnd = true;
    saved.DefaultFont = 1;
    // The printed line holds 5 letters, a blank and 100 dashes, 106 in all. 106 falls between 97
    // and 120, so the default font becomes 3.
    const std::string spool = ".po 3\r\n" + B({19}) + "TOTAL" + B({19}) + " " + std::string(100, '-') + "\r\n\x1a";

    std::vector<TPreparedInput> runs;
    for (int run = 0; run < 2; ++run) {
        // Each run gets its own copy of the settings, so the change to DefaultFont must show in
        // the copy and never in saved.
        TIniPrint job = saved;
        runs.push_back(RunPrePasses(spool, {job, codes, 2, pictures, texts, 852, {}, {}}));
        EXPECT_EQ(job.DefaultFont, 3);
    }
    EXPECT_EQ(saved.DefaultFont, 1);
    EXPECT_EQ(runs[0].Text, runs[1].Text);
    EXPECT_EQ(runs[0].Original, spool);
    EXPECT_EQ(runs[0].PcFandLeftMargin, 3);
    // The .po header, the end-of-file mark and the last line end are gone. The picture code sits
    // after TOTAL, before the switch's off code.
    EXPECT_EQ(runs[0].Text, E(B({'-', 1})) + "TOTAL" + PictureCode(2) + E(B({'-', 0})) + " " + std::string(100, '-'));
}

}  // namespace
}  // namespace sg

namespace sg {
namespace {

TEST(RunPrePasses, BinaryGarbageAndCutCommandsGiveADefinedResult) {
    TCodeList codes;
    DefaultPrintCodes(codes, false);
    ChceckSpecCodes(codes);
    const TPictureList pictures = {Picture(1, 3, "\x1b"), Picture(2, 3, "{")};
    const TTextList texts = {Text(3, "t", "#PRINTER:", "\x01"), Text(4, "u", "x", "}")};
    // A linear congruential generator with a fixed seed gives the same 20 random inputs of 4000
    // bytes on every run.
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<char>(seed >> 16);
    };
    // Commands cut off right after their opening bytes, a lone end-of-file mark pair and a bare
    // .po header are tried alongside the random data.
    std::vector<std::string> inputs = {E("{PDF:"), E("{PRNNAME"), E("(s"), E("!"), "\x1a\x1a", ".po"};
    for (int i = 0; i < 20; ++i) {
        std::string data;
        for (int j = 0; j < 4000; ++j) data += next();
        inputs.push_back(data);
    }
    for (const std::string& spool : inputs) {
        for (int codeMode : {0, 1, 2}) {
            TIniPrint job;
            job.PcFand = job.IniFontByDoc = job.TruncateEmptyLinesAtDocumentEnd = true;
            // Code page 895 and every code mode are run. Only the properties asserted below are
            // checked: the original is untouched, the font stays in 1..5, and the first-line
            // parsers return.
            const TPreparedInput input = RunPrePasses(spool, {job, codes, codeMode, pictures, texts, 895, {}, {}});
            EXPECT_EQ(input.Original, spool);
            EXPECT_GE(job.DefaultFont, 1);
            EXPECT_LE(job.DefaultFont, 5);
            ParsePdfRequest(FirstLine(input.Text));
            PrinterNameFromFile(FirstLine(input.Text), {}, {});
        }
    }
}

}  // namespace
}  // namespace sg

namespace sg {
namespace {

// A PC FAND report in code page 852 through every pass, compared with the bytes worked out by
// hand: header dropped with its margin, switches turned into Epson codes, the picture code after
// the accented search text, the end-of-file marks gone, the spool file as it was.
TEST(RunPrePasses, FandReportMatchesItsGoldenFile) {
    const std::string dir = std::string(SG_TEST_DATA_DIR) + "/prepass/";
    const std::string spool = test::ReadBytes(dir + "fand-report-852.txt");
    TCodeList codes;
    DefaultPrintCodes(codes, false);
    const TPictureList pictures = {Picture(5, 3, Utf8ToAnsi("ZBOŠ"))};
    TIniPrint settings;
    // The settings start at DefaultFont 4, and the pass must bring it down to 1 from the width of
    // the report's lines.
    settings.PcFand = settings.IniFontByDoc = settings.TruncateEmptyLinesAtDocumentEnd = true;
    settings.DefaultFont = 4;
    const TPreparedInput input = RunPrePasses(spool, {settings, codes, 2, pictures, {}, 852, {}, {}});
    EXPECT_EQ(input.Text, test::ReadBytes(dir + "fand-report-852.expected"));
    EXPECT_EQ(input.PcFandLeftMargin, 4);
    EXPECT_EQ(settings.DefaultFont, 1);
    // The spool file is read again to show the passes did not write to it.
    EXPECT_EQ(test::ReadBytes(dir + "fand-report-852.txt"), spool);
}

}  // namespace
}  // namespace sg
