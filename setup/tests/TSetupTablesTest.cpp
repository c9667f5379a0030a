#include "setup/TSetupTables.h"

#include "base/text/Ansi.h"
#include "setup/SetupError.h"

#include <gtest/gtest.h>

namespace sg {
namespace {

TCodeRec Code(const char* visual, const char* name, int type) {
    TCodeRec c;
    c.VisualCode = visual;
    c.Name = name;
    c.ControlCodeType = type;
    return c;
}

TSigningRec Signing(const char* name) {
    TSigningRec s;
    s.Name = name;
    return s;
}

TAutoSignPathRec AutoSign(const char* path, const char* setting, int state = 1) {
    TAutoSignPathRec a;
    a.Path = path;
    a.FileSpec = "*.PDF";
    a.SignSettingName = setting;
    a.State = state;
    return a;
}

TEST(CodesToChars, DecimalTripletsBecomeCharacters) {
    struct Case {
        const char* visual;
        std::string chars;
    };
    const Case cases[] = {
        {"027 040 115", "(s"},   {"027 000 065", "A"},  // 27 and 0 are left out
        {"0x1 066", "B"},                               // a triplet that is no number counts as 0
        {"065 066 06", "AB"},                           // a trailing part of a triplet is ignored
        {"255 001", "\xff\x01"}, {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CodesToChars(c.visual), c.chars) << c.visual;
}

TEST(SetupTables, SortAndFilterChangeTheViewButNeverTheSavedOrder) {
    TSettingsDocument doc;
    doc.CodeList = {Code("027 069", "b reset", 1), Code("027 040", "A font", 0), Code("027 064", "c init", 2)};
    TSetupTables tables;
    tables.LoadFrom(doc);
    // The name column: ascending, descending, load order again; letter case does not count.
    const int name = 2;
    tables.Codes.ClickColumnTitle(name);
    EXPECT_EQ(tables.Codes.View(), (std::vector<int>{1, 0, 2}));
    tables.Codes.ClickColumnTitle(name);
    EXPECT_EQ(tables.Codes.View(), (std::vector<int>{2, 0, 1}));
    EXPECT_FALSE(tables.Codes.SortAscending());
    tables.Codes.ClickColumnTitle(name);
    EXPECT_EQ(tables.Codes.SortColumn(), -1);
    EXPECT_EQ(tables.Codes.View(), (std::vector<int>{0, 1, 2}));

    // "PCL": the PCL codes and those of every printer.
    tables.SetCodeTypeFilter(1);
    EXPECT_EQ(tables.Codes.View(), (std::vector<int>{0, 1}));
    tables.Codes.ClickColumnTitle(name);
    TSettingsDocument saved;
    tables.StoreTo(saved);
    ASSERT_EQ(saved.CodeList.size(), 3u);  // the filter hides, it does not drop
    EXPECT_EQ(saved.CodeList[0].Name, "b reset");
    EXPECT_EQ(saved.CodeList[2].Name, "c init");
    EXPECT_EQ(tables.Codes.SortColumn(), -1);  // saving removed the sort
}

TEST(SetupTables, CopiesBothWaysKeepEveryFieldAndNoLengthCap) {
    TSettingsDocument doc;
    TPathRec path;
    path.Path = "/srv/" + std::string(500, 'x');
    path.FileSpec = "*.TXT;*.PRN";
    path.Comment = std::string(3000, 'c');
    path.Status = 0;
    path.CodePage = 895;
    path.Printer = "Kasa";
    path.Copies = 2;
    doc.PathList = {path};
    TPictureRec pic;
    pic.ID = 7;
    pic.FileName = "logo.bmp";
    doc.PictureList = {pic};
    TTextRec text;
    text.ID = 12;
    text.Text = std::string(20000, 't');
    doc.TextList = {text};
    TSigningRec sign = Signing("A");
    sign.LeftMargin = 10.4f;
    sign.BottomMargin = 3.6f;
    doc.SigningList = {sign};
    doc.AutoSignPathList = {AutoSign("/pdf", "A")};
    TSetupTables tables;
    tables.LoadFrom(doc);
    EXPECT_EQ(tables.Pictures.Id(0), 7);  // pictures and texts keep their own numbers
    EXPECT_EQ(tables.Texts.Id(0), 12);
    EXPECT_EQ(tables.Paths.Id(0), 1);
    EXPECT_TRUE(tables.Paths.RowInactive(0));

    TSettingsDocument back;
    tables.StoreTo(back);
    EXPECT_EQ(back.PathList, doc.PathList);
    EXPECT_EQ(back.PictureList, doc.PictureList);
    EXPECT_EQ(back.TextList, doc.TextList);
    EXPECT_EQ(back.AutoSignPathList, doc.AutoSignPathList);
    // The signing margins are whole percent in the table.
    EXPECT_EQ(back.SigningList[0].LeftMargin, 10.0f);
    EXPECT_EQ(back.SigningList[0].BottomMargin, 4.0f);
}

TEST(SetupTables, NewRowsTakeTheNextFreeNumberAndRequiredFieldsAreChecked) {
    TSetupTables tables;
    EXPECT_EQ(tables.Signing.NextFreeId(), 1);
    TSettingsDocument doc;
    doc.SigningList = {Signing("A"), Signing("B")};
    tables.LoadFrom(doc);
    // Three copies in a row: three numbers.
    for (int i = 0; i < 3; ++i) {
        const TSigningRec source = tables.Signing.Record(0);
        tables.Signing.Append(source, tables.Signing.NextFreeId());
    }
    EXPECT_EQ(tables.Signing.Id(2), 3);
    EXPECT_EQ(tables.Signing.Id(4), 5);

    tables.Paths.Append();
    EXPECT_EQ(tables.Paths.Record(0).FileSpec, "*.txt");
    EXPECT_EQ(tables.Paths.Record(0).Status, 1);
    TPathRec empty = tables.Paths.Record(0);
    EXPECT_THROW(tables.Paths.PostCurrent(empty), SetupError);
    EXPECT_EQ(tables.Paths.Record(0).FileSpec, "*.txt");  // the row stays as it was
}

TEST(SetupTables, SigningSettingsAndTheirAutoSignFolders) {
    TSettingsDocument doc;
    doc.SigningList = {Signing("A"), Signing("ABC")};
    doc.AutoSignPathList = {AutoSign("/p1", "A"), AutoSign("/p2", "a"), AutoSign("/p3", "X"), AutoSign("/p4", "Y", 0)};
    TSetupTables tables;
    tables.LoadFrom(doc);

    // The default setting is found without regard to case; the list starts with "Nepodepisovat".
    TDefaultSignChoice choice = tables.DefaultSignChoice(-2, "abc");
    ASSERT_EQ(choice.Entries.size(), 3u);
    EXPECT_EQ(choice.Entries[0], std::make_pair(Utf8ToAnsi("Nepodepisovat"), -1));
    EXPECT_EQ(choice.Selected, 2);
    // A kept selection whose setting is gone falls back to "Nepodepisovat".
    tables.Signing.SetCurrentRow(1);
    tables.Signing.DeleteCurrent();
    EXPECT_EQ(tables.DefaultSignChoice(2, "abc").Selected, 0);

    // A renamed setting follows into the folders that named it exactly.
    tables.RenameSignSetting("A", "B");
    const std::vector<TAutoSignPathRec> rows = tables.AutoSignPaths.Records();
    EXPECT_EQ(rows[0].SignSettingName, "B");
    EXPECT_EQ(rows[1].SignSettingName, "a");
    EXPECT_EQ(tables.CountActiveAutoSignPaths(), 3);
    EXPECT_EQ(tables.OrphanedAutoSignPaths(), (std::vector<std::string>{"/p1", "/p2", "/p3"}));
}

TEST(SetupTables, AnUntouchedSignPositionTakesTheEnginesNewerOne) {
    TSettingsDocument doc;
    TSigningRec a = Signing("A"), b = Signing("B");
    a.LeftMargin = 10;
    b.LeftMargin = 20;
    doc.SigningList = {a, b};
    TSetupTables tables;
    tables.LoadFrom(doc);
    TSigningRec edited = tables.Signing.Record(1);
    edited.LeftMargin = 25;  // the user moved B
    tables.Signing.SetCurrentRow(1);
    tables.Signing.PostCurrent(edited);
    TSettingsDocument out;
    tables.StoreTo(out);
    TSigningList onDisk = doc.SigningList;
    onDisk[0].SignPosition = 4;  // the engine stored new positions meanwhile
    onDisk[0].LeftMargin = 33.5f;
    onDisk[1].LeftMargin = 40;
    tables.KeepNewerSignPositions(out.SigningList, onDisk);
    EXPECT_EQ(out.SigningList[0].SignPosition, 4);
    EXPECT_EQ(out.SigningList[0].LeftMargin, 33.5f);
    EXPECT_EQ(out.SigningList[1].LeftMargin, 25.0f);  // the user's own change wins
}

}  // namespace
}  // namespace sg
