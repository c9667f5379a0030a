#include "base/SpoolgateError.h"
#include "base/files/FileTrust.h"
#include "base/ini/TGIniFile.h"
#include "base/text/Ansi.h"
#include "settings/FactoryCodes.h"
#include "settings/RecordEntries.h"
#include "settings/SettingsLists.h"
#include "settings/TSettingsDocument.h"
#include "testsupport/AnotherUser.h"
#include "testsupport/SettingsFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

namespace sg {
namespace {

using test::DataFile;
using test::ReadBytes;
using test::ScratchFolder;
using test::WriteBytes;

// A settings document with its parts under short names.
struct Lists {
    TSettingsDocument doc;
    TPathList& paths = doc.PathList;
    TCodeList& codes = doc.CodeList;
    TPictureList& pictures = doc.PictureList;
    TTextList& texts = doc.TextList;
    TSigningList& signing = doc.SigningList;
    TAutoSignPathList& autoSign = doc.AutoSignPathList;
    TIniPrint& settings = doc.Ini;

    explicit Lists(const std::filesystem::path& file) {
        settings.IniFileName = file;
        settings.SetDefaults();
    }
    void Load(bool capture = false, int sortOrder = 1) {
        LoadSysSettings(doc, {.CaptureEntry = capture, .CodeSortOrder = sortOrder});
    }
    void Save() { SaveSysSettings(doc); }
};

TEST(SysSettings, FixtureWithEveryRecordTypeSavesBackByteForByte) {
    ScratchFolder dir;
    const std::string fixture = DataFile("settings-all-records.ini");
    WriteBytes(dir.Root() / "SPOOLGATE.INI", fixture);
    ASSERT_EQ(::chmod((dir.Root() / "SPOOLGATE.INI").c_str(), 0600), 0);  // it holds passwords
    Lists l(dir.Root() / "SPOOLGATE.INI");
    l.Load(false, 1);  // as the setup program loads
    EXPECT_TRUE(l.settings.Warnings.empty()) << l.settings.Warnings.front();
    ASSERT_EQ(l.codes.size(), 28u);
    ASSERT_EQ(l.paths.size(), 2u);
    EXPECT_EQ(l.paths[0].Path, Utf8ToAnsi("/srv/tisk/účty#2"));
    EXPECT_EQ(l.paths[0].Comment, Utf8ToAnsi("Účetnictví – faktury"));
    EXPECT_EQ(l.texts[0].Text, Utf8ToAnsi("Ing. Jiří Dvořák#CRLF#ředitel"));
    EXPECT_EQ(l.signing[0].Certificate, Utf8ToAnsi("Jiří Dvořák\x03"
                                                   "ABCD\x03"
                                                   "0A1B\x03"));
    EXPECT_EQ(l.signing[0].BottomMargin, 87.25f);
    EXPECT_TRUE(l.signing[0].NeedTSAServer);
    EXPECT_EQ(l.settings.PDFPassword, "heslo123");
    EXPECT_EQ(l.settings.SMTPPassword, Utf8ToAnsi("tajné heslo"));
    EXPECT_EQ(l.settings.SMTPSendBody(), Utf8ToAnsi("Dobrý den,\r\nv příloze zasíláme fakturu.\r\nS pozdravem"));

    l.Save();
    EXPECT_EQ(ReadBytes(dir.Root() / "SPOOLGATE.INI"), fixture);

    // Written from scratch into a new file, everything comes out the same.
    l.settings.IniFileName = dir.Root() / "NEW.INI";
    l.Save();
    EXPECT_EQ(ReadBytes(dir.Root() / "NEW.INI"), fixture);
}

// How many of the notices say that the file is not trusted for what acts for the user.
size_t DistrustNotices(const TIniPrint& settings) {
    return std::count_if(settings.TrustNotices.begin(), settings.TrustNotices.end(), [](const std::string& notice) {
        return notice.find(Utf8ToAnsi("mohou měnit")) != std::string::npos;
    });
}

// A settings file that users other than its owner and root may change (its mode, its group, or a
// folder on its way that lets them put another file in its place) is trusted for nothing that acts
// for the user, as ssh treats a key file that others may write; the rest of it serves, and the
// reason is given once. The setup program shows the file as it is, with the same reason.
TEST(SysSettings, AFileOthersMayChangeIsNotTrustedWithWhatActsForTheUser) {
    ScratchFolder dir;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    struct Case {
        unsigned fileMode, folderMode;
        bool trusted;
    };
    for (const Case c : {Case{0666, 0755, false}, Case{0644, 0777, false}, Case{0644, 0755, true},
                         Case{0600, 01777, true}, Case{0622, 0700, false}}) {
        SCOPED_TRACE(std::to_string(c.fileMode) + " in " + std::to_string(c.folderMode));
        const auto folder = dir.Root() / std::to_string(c.fileMode * 10000 + c.folderMode);
        std::filesystem::create_directory(folder);
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        const auto file = folder / "SPOOLGATE.INI";
        WriteBytes(file, DataFile("settings-all-records.ini"));
        ASSERT_EQ(::chmod(file.c_str(), c.fileMode), 0);

        Lists l(file);
        l.Load();
        EXPECT_EQ(l.signing.size(), c.trusted ? 2u : 0u);
        EXPECT_EQ(l.autoSign.size(), c.trusted ? 1u : 0u);
        EXPECT_EQ(l.settings.DefaultSignSetting, c.trusted ? "Faktury" : "");
        EXPECT_EQ(l.settings.MailsBySMTP, c.trusted);
        EXPECT_EQ(l.settings.SMTPServer, c.trusted ? "smtp.example.cz:587" : "");
        EXPECT_EQ(DistrustNotices(l.settings), c.trusted ? 0u : 1u);
        EXPECT_EQ(l.paths.size(), 2u);  // the rest serves

        // Withheld is not changed: the owner's save leaves those keys and records in the file.
        l.settings.Delay = 7;
        l.Save();
        const TGIniFile after(file);
        EXPECT_EQ(after.ReadInteger("System", "Delay", 0), 7);
        EXPECT_EQ(ReadSectionEntries(after, SigningSection).size(), 2u);
        EXPECT_EQ(ReadSectionEntries(after, AutoSignPathSection).size(), 1u);
        EXPECT_EQ(after.ReadString("System", "SMTPServer", ""), "smtp.example.cz:587");
        EXPECT_EQ(after.ReadString("System", "DefaultSignSetting", ""), "Faktury");

        Lists shown(file);
        LoadSysSettings(shown.doc, {.ForEditing = true});
        EXPECT_EQ(shown.signing.size(), 2u);
        EXPECT_EQ(DistrustNotices(shown.settings), c.trusted ? 0u : 1u);
    }
}

// A link to the settings file in a folder that others may write is as open as the file would be
// there: anyone may point it at another file. So are links on the way from one link to the next.
TEST(SysSettings, ALinkInAFolderOthersMayWriteIsNotTrusted) {
    ScratchFolder dir;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    const auto home = dir.Root() / "home";
    const auto open = dir.Root() / "open";
    const auto closed = dir.Root() / "closed";
    for (const auto& folder : {home, open, closed}) std::filesystem::create_directory(folder);
    ASSERT_EQ(::chmod(home.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(closed.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    const auto file = home / "s.ini";
    WriteBytes(file, "[System]\r\n");
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    std::filesystem::create_symlink(file, closed / "direct.ini");
    std::filesystem::create_symlink(file, open / "SPOOLGATE.INI");
    std::filesystem::create_symlink("../open/SPOOLGATE.INI", closed / "SPOOLGATE.INI");
    EXPECT_FALSE(OthersMayChange(file));
    EXPECT_FALSE(OthersMayChange(closed / "direct.ini"));
    EXPECT_TRUE(OthersMayChange(open / "SPOOLGATE.INI"));
    EXPECT_TRUE(OthersMayChange(closed / "SPOOLGATE.INI"));
}

// No stored password is readable by another local user: one in a file that others may read is
// not used (said once) and stays as it is, and a new one is not stored into such a file.
TEST(SysSettings, PasswordsOfAFileOthersMayReadAreNeitherUsedNorStored) {
    ScratchFolder dir;
    const auto file = dir.Root() / "SPOOLGATE.INI";
    const std::string fixture = DataFile("settings-all-records.ini");
    WriteBytes(file, fixture);
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    Lists l(file);
    l.Load();
    EXPECT_EQ(l.settings.SMTPPassword, "");
    EXPECT_EQ(l.settings.PDFPassword, "");
    ASSERT_EQ(l.settings.TrustNotices.size(), 1u);
    EXPECT_EQ(l.settings.DecryptionError(l.settings.SMTPPassword), l.settings.TrustNotices.front());
    l.Save();
    EXPECT_EQ(ReadBytes(file), fixture);

    l.settings.SMTPPassword = "nove";
    EXPECT_THROW(l.Save(), IoError);
    EXPECT_EQ(ReadBytes(file), fixture);

    // Closed to others, the file's passwords serve and a new one is stored.
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    Lists own(file);
    own.Load();
    EXPECT_EQ(own.settings.SMTPPassword, Utf8ToAnsi("tajné heslo"));
    EXPECT_TRUE(own.settings.TrustNotices.empty());
    own.settings.SMTPPassword = "nove";
    own.Save();
    Lists again(file);
    again.Load();
    EXPECT_EQ(again.settings.SMTPPassword, "nove");
}

TEST(SysSettings, FixturePasswordDecryptsWithTheOpensslToolAlone) {
    const std::string stored = TGIniFile(std::filesystem::path(SG_TEST_DATA_DIR) / "settings-all-records.ini")
                                   .ReadString("System", "PDFPassword", "");
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(test::OpenSslDecrypt(stored, TIniPrint::DefaultSecretPassphrase()), "heslo123");
}

TEST(SysSettings, EmptyCodeListGetsTheFactoryTable) {
    ScratchFolder dir;
    WriteBytes(dir.Root() / "a.ini", "[PrintCodes]\r\n\r\n[System]\r\nDelay=5\r\n");
    Lists l(dir.Root() / "a.ini");
    l.Load(true, -1);
    ASSERT_EQ(l.codes.size(), static_cast<size_t>(FactoryCodeCount));
    TCodeList factory;
    DefaultPrintCodes(factory, false);
    EXPECT_EQ(l.codes, factory);  // built-in commands all present already
    EXPECT_TRUE(l.paths.empty());
    EXPECT_TRUE(l.pictures.empty());
    Lists other(dir.Root() / "b.ini");  // the next save stores a factory table
    other.Load(false, 1);
    other.Save();
    EXPECT_EQ(TGIniFile(dir.Root() / "b.ini").ReadSectionValues("PrintCodes").size(),
              static_cast<size_t>(FactoryCodeCount));

    // A saved table survives; a built-in command deleted from it comes back last with order 0.
    l.codes.erase(
        std::find_if(l.codes.begin(), l.codes.end(), [](const TCodeRec& r) { return r.Code == "\x1b{PDF}"; }));
    l.Save();
    Lists again(dir.Root() / "a.ini");
    again.Load(false, 0);
    ASSERT_EQ(again.codes.size(), static_cast<size_t>(FactoryCodeCount));
    EXPECT_EQ(again.codes.back().Code, "\x1b{PDF}");
    EXPECT_EQ(again.codes.back().ControlCodeType, 1);
}

TEST(SysSettings, CaptureFolderOnlyWhenAskedFor) {
    ScratchFolder dir;
    WriteBytes(dir.Root() / "a.ini",
               "[Paths]\r\nPath0=/srv/a#*.TXT#852#1#1##HP#0#0#0#0#1\r\n\r\n[System]\r\nCapturePort=1\r\n"
               "CaptureCodePage=895\r\nCaptureControlCodeType=2\r\nCaptureCopies=3\r\n");
    Lists monitor(dir.Root() / "a.ini");
    monitor.Load(true, -1);
    ASSERT_EQ(monitor.paths.size(), 2u);
    const TPathRec& c = monitor.paths[1];
    EXPECT_TRUE(c.Path.ends_with("/CAPTURE/")) << c.Path;
    EXPECT_EQ(c.FileSpec, "*.TXT");
    EXPECT_EQ(c.CodePage, 895);
    EXPECT_EQ(c.Status, 1);
    EXPECT_EQ(c.ControlCodeType, 2);
    EXPECT_EQ(c.Copies, 3);
    EXPECT_EQ(c.Printer, "");

    Lists tuner(dir.Root() / "a.ini");
    tuner.Load(false, 1);
    EXPECT_EQ(tuner.paths.size(), 1u);

    // The monitor's save of unchanged lists does not store the capture folder as a print folder.
    monitor.Save();
    EXPECT_EQ(TGIniFile(dir.Root() / "a.ini").ReadSectionValues("Paths").size(), 1u);
}

TEST(SysSettings, DamagedFileLoadsWhatItCan) {
    ScratchFolder dir;
    std::string garbage =
        "\x7f"
        "ELF\x02\x01\x01" +
        std::string(40, '\0') + "\xff\xfe[[[\r\n";
    WriteBytes(dir.Root() / "a.ini", garbage +
                                         "[Paths]\r\nPath0=/srv/a#*.TXT#852\r\nPath1=#*.TXT#852#1#1##HP#0#0#0#0#1\r\n"
                                         "[Pictures]\r\nPicture0=1#logo.bmp#1#10#2");  // cut short
    Lists l(dir.Root() / "a.ini");
    ASSERT_NO_THROW(l.Load(true, -1));
    ASSERT_EQ(l.paths.size(), 2u);
    EXPECT_EQ(l.paths[1].Path, "");
    EXPECT_EQ(l.paths[1].FileSpec, "*.TXT");  // fields stay in place
    EXPECT_EQ(l.paths[1].Printer, "HP");
    ASSERT_EQ(l.pictures.size(), 1u);
    EXPECT_EQ(l.pictures[0].PositionY, 2);
    EXPECT_EQ(l.codes.size(), static_cast<size_t>(FactoryCodeCount));
    EXPECT_EQ(l.settings.Delay, 5.0f);
    const std::vector<std::string>& w = l.settings.Warnings;
    ASSERT_EQ(w.size(), 4u);
    EXPECT_NE(w[0].find("[System]"), std::string::npos) << w[0];
    EXPECT_NE(w[1].find("[Paths], " + Utf8ToAnsi("záznam") + " Path0"), std::string::npos) << w[1];
    EXPECT_NE(w[2].find("Path1"), std::string::npos) << w[2];
    EXPECT_NE(w[3].find("[Pictures]"), std::string::npos) << w[3];
}

TEST(SysSettings, StaleCopiesDoNotRollBackNewerSaves) {
    ScratchFolder dir;
    WriteBytes(dir.Root() / "a.ini", DataFile("settings-all-records.ini"));
    Lists older(dir.Root() / "a.ini");
    older.Load(false, 1);
    Lists newer(dir.Root() / "a.ini");
    newer.Load(false, 1);

    newer.paths.push_back(newer.paths[0]);
    newer.paths.back().Path = "/srv/new";
    newer.pictures.clear();
    newer.settings.Delay = 11;
    newer.Save();

    older.settings.ShowAllFonts = true;  // a change of its own
    older.Save();

    Lists now(dir.Root() / "a.ini");
    now.Load(false, 1);
    ASSERT_EQ(now.paths.size(), 3u);
    EXPECT_EQ(now.paths[2].Path, "/srv/new");
    EXPECT_TRUE(now.pictures.empty());
    EXPECT_EQ(now.settings.Delay, 11.0f);
    EXPECT_TRUE(now.settings.ShowAllFonts);

    // A list the older copy did change is saved as it has it.
    older.texts.clear();
    older.Save();
    now.Load(false, 1);
    EXPECT_TRUE(now.texts.empty());
    EXPECT_EQ(now.paths.size(), 3u);
}

TEST(SysSettings, SaveRules) {
    ScratchFolder dir;
    WriteBytes(dir.Root() / "a.ini",
               "[Pictures]\r\nPicture0=1#a.bmp#0#0#0#0#0#0#0##0##\r\n\r\n[System]\r\nNoPaths=1\r\n");
    Lists l(dir.Root() / "a.ini");
    l.Load(false, 1);
    EXPECT_TRUE(l.settings.NoPaths);
    l.paths.push_back(EntryToPathRec("/srv/a#*.TXT#852"));
    TSettingsSaveOptions pathsOnly{.Lists = TSettingsLists::None()};
    pathsOnly.Lists.Paths = true;
    SaveSysSettings(l.doc, pathsOnly);
    TGIniFile ini(dir.Root() / "a.ini");
    EXPECT_EQ(ini.ReadString("System", "NoPaths", ""), "0");
    EXPECT_EQ(ini.ReadSectionValues("Pictures").size(), 1u);  // not given: untouched
    EXPECT_FALSE(ini.SectionExists("PrintCodes"));
    EXPECT_EQ(ini.ReadString("Paths", "Path0", ""), "/srv/a#*.TXT#852#1#1###0#0#0#0#1");
}

TEST(SysSettings, SigningPositionChangesOnlyItsEntry) {
    ScratchFolder dir;
    WriteBytes(dir.Root() / "a.ini", DataFile("settings-all-records.ini"));
    Lists l(dir.Root() / "a.ini");
    l.Load(false, 1);
    TSigningRec moved = l.signing[1];
    moved.SignPosition = 4;
    moved.LeftMargin = 33.5f;
    moved.BottomMargin = 10;
    moved.Reason = "stale text that must not be stored";
    EXPECT_TRUE(SaveSigningPosition(dir.Root() / "a.ini", moved));
    std::string expected = DataFile("settings-all-records.ini");
    const std::string before = "Signing1=Smlouvy#2#Souhlas###0##0#0#0#0###";
    const std::string after = "Signing1=Smlouvy#2#Souhlas###0##0#4#33,5#10###";
    ASSERT_NE(expected.find(before), std::string::npos);
    expected.replace(expected.find(before), before.size(), after);
    EXPECT_EQ(ReadBytes(dir.Root() / "a.ini"), expected);

    moved.Name = "Neznámé";
    EXPECT_FALSE(SaveSigningPosition(dir.Root() / "a.ini", moved));
    EXPECT_EQ(ReadBytes(dir.Root() / "a.ini"), expected);
}

// Replaces the one line that starts with prefix.
std::string WithLine(std::string text, const std::string& prefix, const std::string& line) {
    const size_t at = text.find("\r\n" + prefix) + 2;
    text.replace(at, text.find("\r\n", at) - at, line);
    return text;
}

TEST(SettingsDocument, ListsLeftOutAreNeitherLoadedNorSaved) {
    ScratchFolder dir;
    const std::string fixture = DataFile("settings-all-records.ini");
    WriteBytes(dir.Root() / "a.ini", fixture);
    ASSERT_EQ(::chmod((dir.Root() / "a.ini").c_str(), 0600), 0);  // it holds passwords
    Lists l(dir.Root() / "a.ini");
    l.paths.push_back(EntryToPathRec("/srv/mine#*.TXT#852"));

    // As Jobfeed loads: everything but the print folders, which keep what they held.
    TSettingsLoadOptions noPaths{.CaptureEntry = true, .CodeSortOrder = -1};
    noPaths.Lists.Paths = false;
    LoadSysSettings(l.doc, noPaths);
    EXPECT_TRUE(l.settings.Warnings.empty());
    ASSERT_EQ(l.paths.size(), 1u);
    EXPECT_EQ(l.paths[0].Path, "/srv/mine");
    EXPECT_EQ(l.codes.size(), 28u);
    EXPECT_EQ(l.texts.size(), 1u);
    EXPECT_EQ(l.settings.PDFPassword, "heslo123");

    // Saved without the paths, the file's folders stay as they are.
    l.settings.Delay = 4;
    TSettingsSaveOptions savedNoPaths;
    savedNoPaths.Lists.Paths = false;
    SaveSysSettings(l.doc, savedNoPaths);
    EXPECT_EQ(ReadBytes(dir.Root() / "a.ini"), WithLine(fixture, "Delay=", "Delay=4"));

    // As the engine reloads: the scalar settings alone.
    Lists engine(dir.Root() / "a.ini");
    LoadSysSettings(engine.doc, {.Lists = TSettingsLists::None(), .CaptureEntry = true, .CodeSortOrder = 1});
    EXPECT_EQ(engine.settings.Delay, 4.0f);
    EXPECT_TRUE(engine.paths.empty() && engine.codes.empty() && engine.pictures.empty() && engine.texts.empty() &&
                engine.signing.empty() && engine.autoSign.empty());
}

TEST(SettingsDocument, SaveWritesOnlyWhatChanged) {
    ScratchFolder dir;
    const std::string fixture = DataFile("settings-all-records.ini");
    WriteBytes(dir.Root() / "a.ini", fixture);
    Lists l(dir.Root() / "a.ini");
    l.Load(false, 1);

    // Another program changes a folder meanwhile; this document changes a picture and a key.
    const std::string theirs = WithLine(fixture, "Path1=", "Path1=/srv/jinde#*.TXT#852#1#1###0#0#0#0#1");
    WriteBytes(dir.Root() / "a.ini", theirs);
    l.pictures[1].Comment = Utf8ToAnsi("Razítko #2");
    l.settings.Delay = 4;
    l.Save();
    // The changed list is written anew in its place in the file.
    const std::string expected = WithLine(WithLine(theirs, "Picture1=",
                                                   Utf8ToAnsi("Picture1=2#razítko.png#0#0#0#0#0#0#0#Razítko \x01"
                                                              "2#0##")),
                                          "Delay=", "Delay=4");
    EXPECT_EQ(ReadBytes(dir.Root() / "a.ini"), expected);
}

}  // namespace
}  // namespace sg
