/*
 * Checks how settings records become single '#'-separated entry strings and back. A '#' inside a
 * field is stored as byte 0x01, and line breaks become #CRLF#, #CR# and #LF# markers, so one entry
 * fits one ini line. Reading reports problems in Czech through an optional list. The round trips
 * compare whole records, so any field that is lost or shifted fails. The ini tests check that key
 * names play no part in reading and that saving numbers keys from Code0.
 */
#include "base/ini/TGIniFile.h"
#include "base/text/Ansi.h"
#include "settings/RecordEntries.h"
#include "settings/SettingsLists.h"

#include <gtest/gtest.h>

namespace sg {
namespace {

TEST(RecordEntries, FieldEscapes) {
    // StrToIni swaps each '#' for 0x01 and IniToStr swaps it back. The line-break pair below
    // leaves a lone '#' untouched.
    EXPECT_EQ(StrToIni("a#b#"),
              "a\x01"
              "b\x01");
    EXPECT_EQ(IniToStr("a\x01"
                       "b"),
              "a#b");
    // "a\r\n\rb\n" becomes a, #CRLF#, #CR#, b, #LF#: a CR LF pair is taken as one marker before a
    // lone CR is.
    EXPECT_EQ(StrToIniString("a\r\n\rb\n"), "a#CRLF##CR#b#LF#");
    EXPECT_EQ(IniStrToString("a#CRLF##CR#b#LF#"), "a\r\n\rb\n");
    EXPECT_EQ(IniStrToString("a#b"), "a#b");
}

TEST(RecordEntries, TextStampKeepsItsEscapedLineBreaks) {
    TTextRec t;
    t.ID = 3;
    t.Name = "Podpis #1";
    t.Text = "Jan#CRLF#Novák";
    // The text field's own '#' markers are stored as 0x01 like any other '#', so its escaped line
    // breaks come back unchanged from EntryToTextRec.
    const std::string entry = TextRecToEntry(t);
    EXPECT_EQ(entry,
              "3#Podpis \x01"
              "1#0#0#0#0#0#0#0##0##Jan\x01"
              "CRLF\x01"
              "Novák#");
    TTextRec back = EntryToTextRec(entry);
    EXPECT_EQ(back, t);
}

// Faults of the stored text form that lost data: line breaks inside a field broke the ini line,
// and an empty first field shifted every later field one place to the left.
TEST(RecordEntries, LineBreaksAndEmptyFirstFieldsSurvive) {
    TSigningRec s;
    s.Name = "";
    s.DoSignType = 2;
    s.Reason = "první řádek\r\ndruhý\ntřetí";
    s.Location = "Brno";
    s.LeftMargin = 12.5f;
    // No CR or LF may remain, since an entry must stay on one ini line.
    const std::string entry = SigningRecToEntry(s);
    EXPECT_EQ(entry.find_first_of("\r\n"), std::string::npos);
    std::vector<std::string> problems;
    TSigningRec back = EntryToSigningRec(entry, &problems);
    EXPECT_EQ(back, s);
    ASSERT_EQ(problems.size(), 1u);  // the empty name is reported
    EXPECT_EQ(problems[0], Utf8ToAnsi("první pole je prázdné"));

    TGIniFile ini("");
    // The round trip is also made through an ini object, to check the stored form there.
    SaveSigningToIni({s}, ini);  // the ini refuses values with line breaks: none reach it
    TSigningList list;
    ReadSigningFromIni(list, ini);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], s);

    TPathRec p;
    p.Path = "";
    p.FileSpec = "*.TXT";
    p.CodePage = 852;
    p.Status = 1;
    p.Comment = "a\rb";
    // An empty Path as the first field and a lone CR in the comment must both survive the round
    // trip.
    EXPECT_EQ(EntryToPathRec(PathRecToEntry(p)), p);

    TCodeRec code;  // a "#" typed into the code's text form stays inside its field
    code.VisualCode = "027#069";
    code.Code =
        "\x1b"
        "E";
    code.Action = "NoAction";
    EXPECT_EQ(EntryToCodeRec(CodeRecToEntry(code)), code);
}

TEST(RecordEntries, ReadingRules) {
    std::vector<std::string> problems;
    // Only folder, mask and code page: the rest takes its defaults.
    TPathRec p = EntryToPathRec("/srv/tisk#*.TXT#852", &problems);
    EXPECT_EQ(p.Path, "/srv/tisk");
    EXPECT_EQ(p.CodePage, 852);
    EXPECT_EQ(p.Status, 1);
    EXPECT_EQ(p.ControlCodeType, 1);
    EXPECT_EQ(p.Copies, 1);
    EXPECT_EQ(p.PrinterBin, 0);
    EXPECT_EQ(p.Printer, "");
    ASSERT_EQ(problems.size(), 1u);
    // The message counts the fields given against those expected.
    EXPECT_NE(problems[0].find("3 z 12"), std::string::npos);

    // The fifth field is the code type: 9 is out of range and becomes 0, while 4 is kept. The type
    // field of a code entry behaves the same way.
    EXPECT_EQ(EntryToPathRec("a#b#852#1#9#c#d#0#0#0#0#1").ControlCodeType, 0);
    EXPECT_EQ(EntryToPathRec("a#b#852#1#4#c#d#0#0#0#0#1").ControlCodeType, 4);
    EXPECT_EQ(EntryToCodeRec("027 069#n#NoAction##0#0#9##").ControlCodeType, 0);
    EXPECT_EQ(EntryToCodeRec("027 069#n#NoAction##0#0#9##").Code,
              "\x1b"
              "E");
    // A 0x01 in the comment field reads back as '#'.
    EXPECT_EQ(EntryToCodeRec("027 069#n#NoAction##0#0#9#x\x01y#").Comment, "x#y");

    struct Flag {
        const char* text;
        bool value;
    };
    // -1, 1, True and true read as true, while 0 and an empty field read as false.
    for (const Flag& f : {Flag{"-1", true}, Flag{"1", true}, Flag{"True", true}, Flag{"true", true}, Flag{"0", false},
                          Flag{"", false}}) {
        std::string entry = std::string("n#1#r#c#l#") + f.text + "#t#0#0#0#0#c#k#";
        EXPECT_EQ(EntryToSigningRec(entry).NeedTSAServer, f.value) << f.text;
    }

    problems.clear();
    // 257 keeps only its low byte (257 - 256 = 1). The "x" in the margin field leaves 0 and is
    // reported. The fourteenth field is one too many, and that problem comes first.
    TSigningRec s = EntryToSigningRec("n#257#r#c#l#0#t#0#4#x#87.25#c#k#extra#", &problems);
    EXPECT_EQ(s.DoSignType, 1);  // low 8 bits
    EXPECT_EQ(s.SignPosition, 4);
    EXPECT_EQ(s.LeftMargin, 0.0f);
    EXPECT_EQ(s.BottomMargin, 87.25f);
    EXPECT_EQ(s.Comment, "k");
    ASSERT_EQ(problems.size(), 2u);  // too many fields, an invalid number
    EXPECT_NE(problems[0].find(Utf8ToAnsi("14 polí místo 13")), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("\"x\""), std::string::npos) << problems[1];

    // Missing trailing fields take defaults: SignMode is read from the third field as 1, and a
    // lone name gives DoSignType 1.
    EXPECT_EQ(EntryToAutoSignPathRec("/p#*.PDF#1#out").SignMode, 1);
    EXPECT_EQ(EntryToSigningRec("n").DoSignType, 1);
}

TEST(RecordEntries, KeysPlayNoPartOnReading) {
    TGIniFile ini("");
    // The values are taken in file order whatever their keys, so Code7 stays before Code2, and a
    // line without a key still counts.
    ini.SetText(
        "[PrintCodes]\r\nCode7=027 055#a#NoAction##0#0#0##\r\nCode2=027 050#b#NoAction##0#0#0##\r\n"
        "X=027 051#c#NoAction##0#0#0##\r\n027 052#d#NoAction##0#0#0##\r\n");
    TCodeList list;
    std::vector<std::string> warnings;
    ReadCodesFromIni(list, ini, &warnings);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].Name, "a");
    EXPECT_EQ(list[1].Name, "b");
    EXPECT_EQ(list[2].Name, "c");
    EXPECT_EQ(list[3].Name, "d");  // a line without "=" is taken whole
    EXPECT_TRUE(warnings.empty());

    // Saving numbers the keys Code0 to Code3 in list order and ends the section with a blank line.
    SaveCodesToIni(list, ini);
    EXPECT_EQ(ini.Text(),
              "[PrintCodes]\r\nCode0=027 055#a#NoAction##0#0#0##\r\nCode1=027 050#b#NoAction##0#0#0##\r\n"
              "Code2=027 051#c#NoAction##0#0#0##\r\nCode3=027 052#d#NoAction##0#0#0##\r\n\r\n");
}

}  // namespace
}  // namespace sg
