/*
 * Loads settings text into TGIniFile, either from the fixture file or through SetText, and checks
 * reads, writes and the text written back by Text(). The fixture must come back byte for byte, a
 * write changes only its own line, and section and key names match regardless of case. A second
 * section of the same name survives loading although reads never find it. Writes that would read
 * back differently are refused. Values are Windows-1250 bytes, so Czech texts go through
 * Utf8ToAnsi before comparing.
 */
#include "base/ini/TGIniFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "base/SpoolgateError.h"
#include "base/text/Ansi.h"
#include "base/text/TFormatSettings.h"

namespace sg {
namespace {

const std::filesystem::path kFixture = std::filesystem::path(SG_TEST_DATA_DIR) / "spoolgate-settings.ini";

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Splits on CRLF only, and the piece after the last CRLF is always added, so "a\r\nb\r\n" gives
// "a", "b" and "".
std::vector<std::string> SplitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

// Builds an object from an empty path and then loads the given text, so a test needs no file of
// its own.
TGIniFile FromText(std::string_view text) {
    TGIniFile ini{std::filesystem::path()};
    ini.SetText(text);
    return ini;
}

TEST(GIniFile, FixtureSavesBackByteForByte) {
    const std::string original = ReadBytes(kFixture);
    ASSERT_FALSE(original.empty());
    TGIniFile ini(kFixture);
    // Loading and then writing out the unchanged fixture must reproduce it exactly, line ends
    // included.
    EXPECT_EQ(ini.Text(), original);

    // Czech names match without regard to case; values come back as the Windows-1250 bytes.
    EXPECT_EQ(ini.ReadString(Utf8ToAnsi("POZNÁMKY"), Utf8ToAnsi("KLÍČ"), "?"), Utf8ToAnsi("hodnota „v uvozovkách“"));
    // The section and key are given in lowercase here; matching ignores case.
    EXPECT_EQ(ini.ReadString("system", "pdffilepath", ""), Utf8ToAnsi("/home/účetní/Faktury PDF"));
    // A control byte inside a value is returned as it stands.
    EXPECT_EQ(ini.ReadString("System", "PDFConstFileName", ""), Utf8ToAnsi("Přehled\x01tisků"));
    EXPECT_EQ(ini.ReadInteger("System", "PDFFileOrder", 0), 127);
    EXPECT_EQ(ini.ReadShortCut("HotKeys", "ShowMonitor", 0), scShift | scCtrl | 0x74);
    TFont font;
    ini.ReadFont("Fonts", "Font12CPI", font);
    EXPECT_EQ(font.Name, "Arial");
    EXPECT_EQ(font.Color, 0x123456);
    EXPECT_EQ(font.Style, (TFontStyles{true, true, true, true}));
}

TEST(GIniFile, ChangedKeyChangesOnlyItsLine) {
    const std::string original = ReadBytes(kFixture);
    TGIniFile ini(kFixture);
    // The write spells section and key in lowercase. The line keeps its place and takes that
    // spelling, and every other line must match byte for byte.
    ini.WriteInteger("SYSTEM", "pdffileorder", 128);
    std::vector<std::string> before = SplitCrLf(original), after = SplitCrLf(ini.Text());
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i] == "PDFFileOrder=127")
            EXPECT_EQ(after[i], "pdffileorder=128");
        else
            EXPECT_EQ(after[i], before[i]) << "line " << i;
    }
}

TEST(GIniFile, ReadsByTheTrimmingAndDroppingRules) {
    // Blanks are trimmed from headers, keys and values, and comments, blank lines and the line
    // above every section are dropped. A line without "=" is kept after trimming.
    TGIniFile ini = FromText(
        "stray=line above every section\r\n"
        "  [ System ]  \r\n"
        "; a comment\r\n"
        "\tDelay = 5 \r\n"
        "\r\n"
        "Empty=\r\n"
        "  no equals sign here  \r\n"
        "[system]\r\n"
        "Delay=9\r\n"
        "Late=1\r\n");
    // The 5 comes from the first System section; the duplicate's 9 is never seen.
    EXPECT_EQ(ini.ReadInteger("system", "DELAY", 1), 5);
    EXPECT_EQ(ini.ReadString("System", "Empty", "default"), "");
    EXPECT_EQ(ini.ReadString("System", "Missing", "default"), "default");
    // The second section of the same name is kept but never found.
    EXPECT_EQ(ini.ReadInteger("System", "Late", 0), 0);
    EXPECT_EQ(ini.ReadSectionValues("System"), (std::vector<std::string>{"Delay=5", "Empty=", "no equals sign here"}));
    // Written back, each section is followed by one blank line.
    EXPECT_EQ(ini.Text(),
              "[System]\r\nDelay=5\r\nEmpty=\r\nno equals sign here\r\n\r\n"
              "[system]\r\nDelay=9\r\nLate=1\r\n\r\n");
}

TEST(GIniFile, AcceptsEveryLineEnd) {
    for (const char* text : {"[A]\nx=1\ny=2", "[A]\rx=1\ry=2\r", "[A]\r\nx=1\n\ry=2\r\n"}) {
        TGIniFile ini = FromText(text);
        // CR, LF and CRLF all end a line, and the output always uses CRLF.
        EXPECT_EQ(ini.Text(), "[A]\r\nx=1\r\ny=2\r\n\r\n") << text;
    }
}

TEST(GIniFile, WritesKeepOrderAndPlace) {
    TGIniFile ini = FromText("[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n");
    ini.WriteString("a", "X", "10");   // keeps its place, takes the new spelling
    ini.WriteString("A", "w", "new");  // appended to its section
    ini.WriteString("C", "k", "v");    // a new section goes last
    EXPECT_EQ(ini.Text(), "[A]\r\nX=10\r\ny=2\r\nw=new\r\n\r\n[B]\r\nz=3\r\n\r\n[C]\r\nk=v\r\n\r\n");

    ini.EraseSection("a");
    ini.WriteString("A", "x", "again");  // the section comes back at the end
    // A section that was erased and then written again is created anew at the end, after B and C.
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"B", "C", "A"}));
    ini.DeleteKey("b", "Z");
    // Deleting the last key leaves the section in place, empty.
    EXPECT_FALSE(ini.ValueExists("B", "z"));
    EXPECT_TRUE(ini.SectionExists("B"));
}

TEST(GIniFile, EraseSectionRemovesEveryCopyOfIt) {
    // A list saved as "erase, then write each entry" must not leave a duplicate section whose
    // stale entries would come back at the next load.
    TGIniFile ini = FromText("[Paths]\r\nPath0=a\r\n[Other]\r\nk=v\r\n[PATHS]\r\nPath0=stale\r\nPath1=stale\r\n");
    // Erasing by any spelling removes both [Paths] and [PATHS].
    ini.EraseSection("Paths");
    ini.WriteString("Paths", "Path0", "fresh");
    TGIniFile reread = FromText(ini.Text());
    EXPECT_EQ(reread.ReadSection("Paths"), std::vector<std::string>{"Path0"});
    EXPECT_EQ(reread.ReadString("Paths", "Path0", ""), "fresh");

    // Emptied in place instead: the section stays where it stood, its copies go all the same.
    TGIniFile kept = FromText("[Paths]\r\nPath0=a\r\n[Other]\r\nk=v\r\n[PATHS]\r\nPath0=stale\r\n");
    kept.ClearSection("paths");
    kept.WriteString("Paths", "Path0", "fresh");
    kept.ClearSection("New");
    // ClearSection also creates a missing section, empty, at the end.
    EXPECT_EQ(kept.Text(), "[Paths]\r\nPath0=fresh\r\n\r\n[Other]\r\nk=v\r\n\r\n[New]\r\n\r\n");
}

TEST(GIniFile, RefusesWritesThatWouldReadBackDifferently) {
    TGIniFile ini = FromText("[A]\r\nx=1\r\n");
    const std::string before = ini.Text();
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    for (const Case& c : {Case{"A", "x", "1\r\n[Injected]"}, Case{"A", "x", "line\nbreak"}, Case{"A", "k=v", "1"},
                          Case{"A", ";comment", "1"}, Case{"A", "[B", "1]"}, Case{"A\r\n", "x", "1"}}) {
        // Each case would start a new line, split key from value, turn the key into a comment or a
        // header, or break the section name, so FormatError is thrown.
        EXPECT_THROW(ini.WriteString(c.section, c.key, c.value), FormatError) << c.key << " " << c.value;
    }
    EXPECT_EQ(ini.Text(), before);
}

TEST(GIniFile, TypedReads) {
    TGIniFile ini = FromText(
        "[V]\r\nzero=0\r\none=1\r\nminus=-1\r\ntwo=2\r\nyes=yes\r\nhex=0x1F\r\ndollar=$10\r\n"
        "bare0x=0x\r\nempty=\r\nhuge=99999999999\r\nallbits=$FFFFFFFF\r\nplus=+7\r\n");
    struct IntCase {
        const char* key;
        int expected;
    };
    // Hexadecimal values with 0x or $ are read. A bare "0x", an empty, non-numeric, missing or
    // out-of-range value gives the default 42, while $FFFFFFFF wraps to -1.
    for (const IntCase& c : {IntCase{"zero", 0}, IntCase{"minus", -1}, IntCase{"hex", 31}, IntCase{"dollar", 16},
                             IntCase{"bare0x", 42}, IntCase{"empty", 42}, IntCase{"yes", 42}, IntCase{"huge", 42},
                             IntCase{"allbits", -1}, IntCase{"plus", 7}, IntCase{"none", 42}})
        EXPECT_EQ(ini.ReadInteger("V", c.key, 42), c.expected) << c.key;

    struct BoolCase {
        const char* key;
        bool def;
        bool expected;
    };
    // Any non-zero integer reads as true; text that is no integer, such as "yes", gives the
    // default.
    for (const BoolCase& c :
         {BoolCase{"zero", true, false}, BoolCase{"one", false, true}, BoolCase{"minus", false, true},
          BoolCase{"two", false, true}, BoolCase{"yes", true, true}, BoolCase{"yes", false, false}})
        EXPECT_EQ(ini.ReadBool("V", c.key, c.def), c.expected) << c.key;

    ini.WriteBool("V", "t", true);
    ini.WriteBool("V", "f", false);
    ini.WriteInteger("V", "n", -12);
    EXPECT_EQ(ini.ReadString("V", "t", ""), "1");
    EXPECT_EQ(ini.ReadString("V", "f", ""), "0");
    EXPECT_EQ(ini.ReadString("V", "n", ""), "-12");
}

TEST(GIniFile, FloatsUseTheDecimalCommaAndReadEitherSeparator) {
    TGIniFile ini = FromText("[F]\r\ncomma=12,5\r\npoint=0.25\r\nbad=1,2,3\r\nempty=\r\n");
    EXPECT_DOUBLE_EQ(ini.ReadFloat("F", "comma", 0), 12.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("F", "point", 0), 0.25);
    // More than one separator makes the value unreadable, so the default comes back.
    EXPECT_DOUBLE_EQ(ini.ReadFloat("F", "bad", -1), -1);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("F", "empty", -1), -1);
    ini.WriteFloat("F", "w", 1234.5678);
    EXPECT_EQ(ini.ReadString("F", "w", ""), "1234,5678");
}

TEST(GIniFile, DatesFollowTheShortDateFormat) {
    using namespace std::chrono;
    TGIniFile ini = FromText("[System]\r\nLastCheckDate=7.3.2024\r\nBad=31.2.2024\r\n");
    const year_month_day def{2000y, January, 1d};
    // The value is read as day, month and year, here 7 March.
    EXPECT_EQ(ini.ReadDate("System", "LastCheckDate", def), (year_month_day{2024y, March, 7d}));
    // 31 February is no date, so the default comes back.
    EXPECT_EQ(ini.ReadDate("System", "Bad", def), def);
    ini.WriteDate("System", "Written", year_month_day{2025y, December, 24d});
    EXPECT_EQ(ini.ReadString("System", "Written", ""), "24.12.2025");
}

TEST(GIniFile, FontsAsText) {
    TGIniFile ini = FromText("[Fonts]\r\nShort=Arial;12\r\nBadColour=Times New Roman,14,U,2,clNoSuchColour,0\r\n");
    TFont font;
    font.Name = "Courier New";
    font.SetSize(10);
    font.Style = {true, true, false, false};
    font.Color = clBlack;
    font.Charset = EASTEUROPE_CHARSET;
    ini.WriteFont("Fonts", "Written", font);
    // The written form is name, size, style letters, pitch, colour name and character set,
    // separated by commas.
    EXPECT_EQ(ini.ReadString("Fonts", "Written", ""), "Courier New,10,BI,0,clBlack,238");

    TFont shortText = font;
    // A text holding only name and size changes just those two; style, colour and character set
    // keep the values already in the font.
    ini.ReadFont("Fonts", "Short", shortText);
    TFont expected = font;
    expected.Name = "Arial";
    expected.SetSize(12);
    EXPECT_EQ(shortText, expected);

    // The fields before the bad colour are applied, the colour and character set stay.
    TFont damaged = font;
    // Here U sets only underline, and pitch 2 gives Fixed.
    ini.ReadFont("Fonts", "BadColour", damaged);
    EXPECT_EQ(damaged.Name, "Times New Roman");
    EXPECT_EQ(damaged.Size(), 14);
    EXPECT_EQ(damaged.Style, (TFontStyles{false, false, true, false}));
    EXPECT_EQ(damaged.Pitch, TFontPitch::Fixed);
    EXPECT_EQ(damaged.Color, clBlack);
    EXPECT_EQ(damaged.Charset, EASTEUROPE_CHARSET);

    TFont untouched = font;
    // A missing key leaves the font unchanged.
    ini.ReadFont("Fonts", "Missing", untouched);
    EXPECT_EQ(untouched, font);
}

TEST(GIniFile, ShortCutsAsText) {
    TGIniFile ini = FromText("[Keys]\r\nOdd=Ctrl+NoSuchKey\r\nEmpty=\r\n");
    ini.WriteShortCut("Keys", "Print", scCtrl | 'P');
    ini.WriteShortCut("Keys", "None", scNone);
    EXPECT_EQ(ini.ReadString("Keys", "Print", ""), "Ctrl+P");
    EXPECT_EQ(ini.ReadString("Keys", "None", "?"), "");
    EXPECT_EQ(ini.ReadShortCut("Keys", "Print", 0), scCtrl | 'P');
    EXPECT_EQ(ini.ReadShortCut("Keys", "Missing", scAlt | 0x28), scAlt | 0x28);
    // A key that is present but empty or unreadable gives 0, not the default; only a missing key
    // gives the default.
    EXPECT_EQ(ini.ReadShortCut("Keys", "Odd", 114), 0);
    EXPECT_EQ(ini.ReadShortCut("Keys", "Empty", 114), 0);
}

TEST(GIniFile, DamagedTextLoadsWithoutCrashing) {
    std::string garbage;
    // Since 131 is odd, every run of 256 values of i yields each byte value once, so all bytes
    // occur.
    for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 131 + 7) & 0xFF);
    using namespace std::string_literals;
    // The s suffix makes a std::string that keeps the embedded NUL bytes a plain literal would cut
    // off.
    const std::string withNul = "[A]\r\nk\0ey=va\0lue\r\n\0\0\0\r\n[\0B\0]\r\nx=1"s;
    std::string longLine = "[Long]\r\nkey=" + std::string(2'000'000, 'x');  // no newline at the end either

    for (const std::string& text : {garbage, withNul, longLine, std::string("[")}) {
        TGIniFile ini = FromText(text);
        // Whatever was read writes out and reads back to the same text.
        EXPECT_EQ(FromText(ini.Text()).Text(), ini.Text());
    }
    TGIniFile nul = FromText(withNul);
    // NUL bytes inside a key and a value are kept and matched.
    EXPECT_EQ(nul.ReadString("A", "k\0ey"s, ""), "va\0lue"s);
    EXPECT_EQ(nul.ReadString("B", "x", ""), "1");  // NUL bytes at the ends of a name are trimmed
    // The two-million-byte value comes back whole, with section and key matched regardless of
    // case.
    EXPECT_EQ(FromText(longLine).ReadString("long", "KEY", "").size(), 2'000'000u);
}

}  // namespace
}  // namespace sg
