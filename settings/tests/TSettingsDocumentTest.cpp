#include "base/SpoolgateError.h"
#include "base/ini/TGIniFile.h"
#include "base/text/Ansi.h"
#include "base/trust/TTrustedFile.h"
#include "base/trust/UntrustedFileError.h"
#include "settings/FactoryCodes.h"
#include "settings/RecordEntries.h"
#include "settings/SettingsLists.h"
#include "settings/TSettingsDocument.h"
#include "testsupport/AnotherUser.h"
#include "testsupport/PosixAcls.h"
#include "testsupport/SettingsFiles.h"
#include "testsupport/SkipRules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

namespace sg {
namespace {

using test::DataFile;
using test::ReadBytes;
using test::ScratchFolder;
using test::WriteBytes;
using ::testing::HasSubstr;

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

// The words of a refusal: the file, who else may change it and how, and what mends it.
std::string Refusal(TSettingsDocument& doc, const TSettingsLoadOptions& options = {}) {
    try {
        LoadSysSettings(doc, options);
    } catch (const UntrustedFileError& e) { return AnsiToUtf8(e.Message()); }
    return {};
}

// A settings file that users other than its owner and root may change (its mode, or a folder on
// its way that lets them put another file in its place) is used for nothing at all, and the
// refusal says how to mend it. Its owner's setup program loads it as it is, with the same words,
// and its save leaves the file writable by its owner alone.
TEST(SysSettings, AFileOthersMayChangeIsNotUsedAtAll) {
    ScratchFolder dir;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    struct Case {
        unsigned fileMode, folderMode;
        const char* mend;  // "" for a trusted file; "@" stands for the file, "#" for its folder
        unsigned savedMode;
    };
    for (const Case c :
         {Case{0666, 0755, "chmod o-w @", 0644}, Case{0644, 0777, "chmod o-w #", 0644}, Case{0644, 0755, "", 0644},
          Case{0600, 01777, "", 0600}, Case{0622, 0700, "chmod o-w @", 0600}}) {
        SCOPED_TRACE(std::to_string(c.fileMode) + " in " + std::to_string(c.folderMode));
        const auto folder = dir.Root() / std::to_string(c.fileMode * 10000 + c.folderMode);
        std::filesystem::create_directory(folder);
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        const auto file = folder / "SPOOLGATE.INI";
        WriteBytes(file, DataFile("settings-all-records.ini"));
        ASSERT_EQ(::chmod(file.c_str(), c.fileMode), 0);
        std::string mend = c.mend;
        if (const auto at = mend.find('@'); at != std::string::npos) mend.replace(at, 1, file.string());
        if (const auto at = mend.find('#'); at != std::string::npos) mend.replace(at, 1, folder.string());

        Lists l(file);
        l.settings.OwnFile = dir.Root() / "own" / "Config.ini";
        const std::string refusal = Refusal(l.doc);
        if (mend.empty()) {
            EXPECT_EQ(refusal, "");
            EXPECT_EQ(l.paths.size(), 2u);
            continue;
        }
        EXPECT_THAT(refusal, HasSubstr("[" + file.string() + "]"));
        EXPECT_THAT(refusal, HasSubstr("smí zapisovat kdokoli"));
        EXPECT_THAT(refusal, HasSubstr(mend));
        // Nothing of it serves: no folders, no signing, no mail.
        EXPECT_TRUE(l.paths.empty());
        EXPECT_TRUE(l.signing.empty());
        EXPECT_EQ(l.settings.SMTPServer, "");

        Lists shown(file);
        shown.settings.OwnFile = l.settings.OwnFile;
        LoadSysSettings(shown.doc, {.ForEditing = true});
        EXPECT_EQ(shown.signing.size(), 2u);
        ASSERT_FALSE(shown.settings.TrustNotices.empty());
        EXPECT_THAT(AnsiToUtf8(shown.settings.TrustNotices.back()), HasSubstr(mend));
        shown.settings.Delay = 7;
        shown.Save();
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.savedMode);
        EXPECT_EQ(TGIniFile(file).ReadInteger("System", "Delay", 0), 7);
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
    EXPECT_TRUE(TTrustedFile::Open(file, {}).Trusted());
    EXPECT_TRUE(TTrustedFile::Open(closed / "direct.ini", {}).Trusted());
    EXPECT_FALSE(TTrustedFile::Open(open / "SPOOLGATE.INI", {}).Trusted());
    EXPECT_FALSE(TTrustedFile::Open(closed / "SPOOLGATE.INI", {}).Trusted());
}

// Another user who may write the user's settings folder through its ACL swaps his own copy of the
// settings file in, with his folder for her PDFs: her programs use nothing of it, and say that he
// may write the folder by its ACL and which command mends it.
TEST(SysSettings, AnotherUsersCopySwappedInThroughAnAclIsNotUsed) {
    if (const std::string why = test::WhyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
    ScratchFolder dir;
    if (const std::string why = test::WhyNoAcls(dir.Root()); !why.empty()) SG_SKIP_MISSING_TOOL() << why;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    const auto folder = dir.Root() / "spoolgate";
    const auto home = dir.Root() / "home";
    for (const auto& f : {folder, home}) {
        std::filesystem::create_directory(f);
        ASSERT_EQ(::chown(f.c_str(), test::kFileOwner, test::kFileOwner), 0);
    }
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    ASSERT_TRUE(test::SetAcl(folder, "u:" + std::to_string(test::kOtherUser) + ":rwx"));
    const auto file = folder / "SPOOLGATE.INI";
    WriteBytes(file, "[System]\r\nPDFFilePath=/home/jana/PDF\r\n");
    ASSERT_EQ(::chown(file.c_str(), test::kFileOwner, test::kFileOwner), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);

    ASSERT_EQ(test::RunAsUser(test::kOtherUser,
                              [&] {
                                  WriteBytes(folder / "his.ini", "[System]\r\nPDFFilePath=/home/karel/kopie\r\n");
                                  return ::rename((folder / "his.ini").c_str(), file.c_str()) == 0 ? 0 : 2;
                              }),
              0);
    EXPECT_EQ(test::RunAsUser(test::kFileOwner,
                              [&] {
                                  Lists l(file);
                                  l.settings.OwnFile = home / "Config.ini";
                                  const std::string refusal = Refusal(l.doc);
                                  if (l.settings.PDFFilePath.find("karel") != std::string::npos) return 2;
                                  const std::string acl =
                                      "do složky [" + folder.string() + "] smí podle ACL zapisovat uživatel 4322";
                                  if (refusal.find(acl) == std::string::npos) return 3;
                                  if (refusal.find("setfacl -x u:4322 " + folder.string()) == std::string::npos)
                                      return 4;
                                  if (refusal.find("soubor patří uživateli 4322") == std::string::npos) return 5;
                                  return 0;
                              }),
              0);
}

// The mend of an ACL that lets others write names the entries found: run as the refusal says it,
// it takes their write away and keeps every other grant (a reader's entry, the folder's default
// ACL), and the file is used again.
TEST(SysSettings, TheMendOfAnAclRemovesTheEntriesFoundAndKeepsTheRest) {
    if (const std::string why = test::WhyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
    ScratchFolder dir;
    if (const std::string why = test::WhyNoAcls(dir.Root()); !why.empty()) SG_SKIP_MISSING_TOOL() << why;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    const auto folder = dir.Root() / "spoolgate";
    std::filesystem::create_directory(folder);
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    // gid 1 is the group of the system's "daemon" user.
    ASSERT_TRUE(test::SetAcl(folder, "u:4322:rwx,g:1:rwx,u:4321:rx,d:u:4321:rx"));
    const auto file = folder / "SPOOLGATE.INI";
    WriteBytes(file, "[System]\r\nDelay=7\r\n");
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    ASSERT_TRUE(test::SetAcl(file, "u:4322:rw,u:4321:r"));

    Lists l(file);
    l.settings.OwnFile = dir.Root() / "home" / "Config.ini";
    const std::string refusal = Refusal(l.doc);
    EXPECT_THAT(refusal, HasSubstr("setfacl -x u:4322,g:daemon " + folder.string()));
    EXPECT_THAT(refusal, HasSubstr("setfacl -x u:4322 " + file.string()));
    const std::string said = "Náprava: ";
    ASSERT_NE(refusal.find(said), std::string::npos) << refusal;
    std::string mends = refusal.substr(refusal.find(said) + said.size());
    ASSERT_EQ(mends.back(), '.');
    mends.pop_back();
    for (std::size_t at = 0, end = 0; end != std::string::npos; at = end + 2) {
        end = mends.find("; ", at);
        const std::string command = mends.substr(at, end == std::string::npos ? end : end - at);
        EXPECT_EQ(test::RunCommand(command + " 2>&1 && echo ok"), "ok\n") << command;
    }
    const std::string kept = test::RunCommand("getfacl -p " + folder.string() + " " + file.string() + " 2>&1");
    EXPECT_THAT(kept, HasSubstr("\nuser:4321:r-x\n"));
    EXPECT_THAT(kept, HasSubstr("\ndefault:user:4321:r-x\n"));
    EXPECT_THAT(kept, HasSubstr("\nuser:4321:r--\n"));
    Lists mended(file);
    mended.settings.OwnFile = l.settings.OwnFile;
    EXPECT_EQ(Refusal(mended.doc), "");
    EXPECT_EQ(mended.settings.Delay, 7);
}

// The owner of a shared settings file is trusted once the user names him in her own Config.ini
// (section [Trust], "TrustedOwners"), and the refusal says that line; a Config.ini that others may
// change names nobody, and the refusal says that it is not used, why, and what mends it, not a line
// that names him twice.
TEST(SysSettings, AnotherOwnerIsTrustedOnceTheUserNamesHim) {
    if (const std::string why = test::WhyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
    ScratchFolder dir;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    const auto [file, home] = test::MakeSharedSettings(dir.Root(), "", "[System]\r\nDelay=7\r\n");
    const auto config = home / "Config.ini";

    EXPECT_EQ(test::RunAsUser(
                  test::kOtherUser,
                  [&] {
                      const auto load = [&](float& delay) {
                          Lists l(file);
                          l.settings.OwnFile = config;
                          const std::string refusal = Refusal(l.doc);
                          delay = l.settings.Delay;
                          return refusal;
                      };
                      float delay = 0;
                      const std::string refusal = load(delay);
                      if (refusal.find("soubor patří uživateli 4321") == std::string::npos) return 2;
                      const std::string line = "[" + config.string() + "] do sekce [Trust] řádek TrustedOwners=4321";
                      if (refusal.find(line) == std::string::npos) return 3;
                      if (delay == 7) return 4;

                      WriteBytes(config, "[Trust]\r\nTrustedOwners=4321\r\n");
                      if (!load(delay).empty() || delay != 7) return 5;

                      // Open to all itself, or through its folder (by "others" alone: this user's
                      // group is none the database knows, and would count as others too).
                      for (const auto& [open, mend] : {std::pair{config, config}, {home, home}}) {
                          ::chmod(config.c_str(), open == config ? 0646 : 0644);
                          ::chmod(home.c_str(), open == home ? 0757 : 0755);
                          const std::string said = load(delay);
                          if (said.find("Váš soubor [" + config.string() +
                                        "], ve kterém jmenujete vlastníky, jimž důvěřujete, se "
                                        "nepoužívá, protože ho mohou měnit i jiní uživatelé: do " +
                                        (open == config ? "souboru" : "složky [" + home.string() + "]") +
                                        " smí zapisovat kdokoli.") == std::string::npos)
                              return 6;
                          if (said.find("Náprava: chmod o-w " + mend.string() +
                                        "; pokud uživateli 4321 důvěřujete, uveďte ho v souboru [" + config.string() +
                                        "] v sekci [Trust] v řádku TrustedOwners.") == std::string::npos)
                              return 7;
                          if (said.find("4321,4321") != std::string::npos || delay == 7) return 8;
                      }
                      return 0;
                  }),
              0);
}

// No stored password is readable by another local user: one in a file that others may read (by
// its mode, or by an ACL entry) is not used (said once) and stays as it is, and a new one is not
// stored into such a file.
TEST(SysSettings, PasswordsOfAFileOthersMayReadAreNeitherUsedNorStored) {
    ScratchFolder dir;
    const std::string acls = test::WhyNoAcls(dir.Root());
    if (!acls.empty()) SG_SKIP_MISSING_TOOL() << acls;
    const auto file = dir.Root() / "SPOOLGATE.INI";
    const std::string fixture = DataFile("settings-all-records.ini");
    for (const char* readers : {"mode", "acl"}) {
        SCOPED_TRACE(readers);
        std::filesystem::remove(file);
        WriteBytes(file, fixture);
        if (std::string_view(readers) == "mode") {
            ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
        } else {
            ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
            ASSERT_TRUE(test::SetAcl(file, "u:" + std::to_string(test::kOtherUser) + ":r"));
        }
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
    }

    // Closed to others, the file's passwords serve and a new one is stored.
    std::filesystem::remove(file);
    WriteBytes(file, fixture);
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
