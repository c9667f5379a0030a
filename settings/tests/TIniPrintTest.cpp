/*
 * Checks TIniPrint, the print settings object: factory values from SetDefaults, reading from a
 * TGIniFile with range rules and warnings, writing every key in a fixed order, and saves that must
 * not undo what another program or user changed. Tests build objects with Fresh and compare whole
 * states through AllKeys. Damaged values are collected in Warnings, and passwords are stored
 * encrypted with the object's passphrase. Tests that need a second user are skipped when
 * test::WhyNoOtherUser gives a reason.
 */
#include "base/SpoolgateError.h"
#include "base/files/TFileLock.h"
#include "base/ini/TGIniFile.h"
#include "base/text/Ansi.h"
#include "settings/SecretCipher.h"
#include "settings/TIniPrint.h"
#include "testsupport/AnotherUser.h"
#include "testsupport/HeldFileLock.h"
#include "testsupport/SettingsFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace sg {
namespace {

using test::ReadBytes;
using test::ScratchFolder;
using test::WriteBytes;

// The file name and the default-printer callback are set before SetDefaults, because SetDefaults
// takes PrinterName from DefaultPrinter. The fixed name keeps saved files comparable with the data
// file.
TIniPrint Fresh(const std::filesystem::path& file) {
    TIniPrint s;
    s.IniFileName = file;
    s.DefaultPrinter = [] { return std::string("Kancelar"); };
    s.SetDefaults();
    return s;
}

// Everything the object would write, as text, for comparing two objects.
std::string AllKeys(TIniPrint s) {
    TGIniFile out("");
    // Works on a copy: WriteToIni clears Modified, so the caller's object keeps its flag.
    s.WriteToIni(out);  // keys the ini lacks are written whatever was loaded
    return out.Text();
}

TEST(IniPrint, FreshObjectWritesEveryKeyInOrder) {
    ScratchFolder dir;
    TIniPrint s = Fresh(dir.Root() / "SPOOLGATE.INI");
    EXPECT_TRUE(s.Modified);  // the confirmation flag goes through its setter
    // Saving clears Modified. The file must match the data file byte for byte and get mode 0600.
    s.SaveSettings();
    EXPECT_FALSE(s.Modified);
    EXPECT_EQ(ReadBytes(dir.Root() / "SPOOLGATE.INI"), test::DataFile("fresh-settings.ini"));
    struct stat st {};
    ASSERT_EQ(::stat((dir.Root() / "SPOOLGATE.INI").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(IniPrint, FileWithoutKeysLoadsEveryDefault) {
    ScratchFolder dir;
    // Three files without keys (empty, a lone [System] section, and several empty sections) must
    // each read exactly like a fresh object.
    for (const char* text : {"", "[System]\r\n", "[Fonts]\r\n[CharPerInch]\r\n[System]\r\n[Lines]\r\n"}) {
        WriteBytes(dir.Root() / "a.ini", text);
        TIniPrint s = Fresh(dir.Root() / "a.ini");
        // Keys whose absence has its own value, whatever the object held.
        s.SMTPPort = 25;
        s.SMTPMail = "x@y.cz";
        s.SMTPServer = "smtp";
        s.PDFProtectionType = 2;
        s.PDFExistsFileAction = 2;
        s.MapiClient = "Outlook";
        s.SetSMTPShowConfirm(false);
        // ReadFromIni must overwrite the fields set above even though their keys are absent.
        s.ReadFromIni(TGIniFile(dir.Root() / "a.ini"));
        EXPECT_TRUE(s.Warnings.empty());
        // b.ini is never written. It only supplies a fresh object to compare with.
        EXPECT_EQ(AllKeys(s), AllKeys(Fresh(dir.Root() / "b.ini"))) << text;
        EXPECT_EQ(s.CharPerInch20CPI, 21.0f);
        EXPECT_EQ(s.PDFFileOrder, 1);
        EXPECT_EQ(s.MapiClient, Utf8ToAnsi("Výchozí klient"));
    }
}

TEST(IniPrint, ReadingRules) {
    struct Case {
        const char* lines;
        std::function<bool(const TIniPrint&)> check;
    };
    // Each case is one [System] line. PDFFileOrder 0 and -5 become 1, and AppPriority 7 falls back
    // to 0 while 3 is kept. PDFExistsFileModiName=1 sets PDFExistsFileAction unless that key is
    // present too. A path gets a trailing '/', but an empty path stays empty. Delay accepts both
    // '.' and ','. Ctrl+F5 gives 0x4000 | 0x74.
    const Case cases[] = {
        {"PDFFileOrder=0", [](const TIniPrint& s) { return s.PDFFileOrder == 1; }},
        {"PDFFileOrder=-5", [](const TIniPrint& s) { return s.PDFFileOrder == 1; }},
        {"AppPriority=7", [](const TIniPrint& s) { return s.AppPriority == 0; }},
        {"AppPriority=3", [](const TIniPrint& s) { return s.AppPriority == 3; }},
        {"PDFExistsFileModiName=1", [](const TIniPrint& s) { return s.PDFExistsFileAction == 1; }},
        {"PDFExistsFileModiName=1\r\nPDFExistsFileAction=2",
         [](const TIniPrint& s) { return s.PDFExistsFileAction == 2; }},
        {"PDFFilePath=/srv/pdf", [](const TIniPrint& s) { return s.PDFFilePath == "/srv/pdf/"; }},
        {"PDFFilePath=", [](const TIniPrint& s) { return s.PDFFilePath.empty(); }},
        {"Delay=2.5", [](const TIniPrint& s) { return s.Delay == 2.5f; }},
        {"Delay=2,5", [](const TIniPrint& s) { return s.Delay == 2.5f; }},
        {"ExternalPrint=-1", [](const TIniPrint& s) { return s.ExternalPrint; }},
        {"HotKeyPrintOnPDFPrinter=Ctrl+F5",
         [](const TIniPrint& s) { return s.HotKeyPrintOnPDFPrinter == (0x4000 | 0x74); }},
        {"TerminalServer=1", [](const TIniPrint& s) { return s.TerminalServer; }},
        {"SMTPSendBody=a#CRLF#b#LF#c", [](const TIniPrint& s) { return s.SMTPSendBody() == "a\r\nb\nc"; }},
    };
    ScratchFolder dir;
    for (const Case& c : cases) {
        WriteBytes(dir.Root() / "a.ini", std::string("[System]\r\n") + c.lines + "\r\n");
        TIniPrint s = Fresh(dir.Root() / "a.ini");
        s.ReadFromIni(TGIniFile(dir.Root() / "a.ini"));
        EXPECT_TRUE(c.check(s)) << c.lines;
        // None of these values counts as damaged, so there is no warning.
        EXPECT_TRUE(s.Warnings.empty()) << c.lines;
    }
    // With both keys set, StaticHeight is kept and RowSizeByFont reads false.
    WriteBytes(dir.Root() / "a.ini", "[Fonts]\r\nStaticHeight=1\r\nRowSizeByFont=1\r\n");
    TIniPrint s = Fresh(dir.Root() / "a.ini");
    s.ReadFromIni(TGIniFile(dir.Root() / "a.ini"));
    EXPECT_TRUE(s.StaticHeight);
    EXPECT_FALSE(s.RowSizeByFont);
}

TEST(IniPrint, DamagedValuesKeepTheirDefaultAndAreReported) {
    ScratchFolder dir;
    // Several damaged [System] values, one damaged font field and a line of stray bytes.
    WriteBytes(dir.Root() / "a.ini",
               "[System]\r\nDelay=abc\r\nDPIX=\r\nAutoStart=yes\r\nPDFProtectionType=300\r\n"
               "HotKeyPrintOnPDFPrinter=Ctrl+Nothing\r\nSMTPMailShowConfirmDialog=maybe\r\n"
               "[Fonts]\r\n10CPI=Arial,14,B,0,notacolour,238\r\n"
               "\x01\x02\xff\xfe garbage line\r\n");
    TIniPrint s = Fresh(dir.Root() / "a.ini");
    s.ReadFromIni(TGIniFile(dir.Root() / "a.ini"));
    // Delay, DPIX, the protection type and the hot key keep 5, 300, 0 and 0, and both flags end up
    // true.
    EXPECT_EQ(s.Delay, 5.0f);
    EXPECT_EQ(s.DPIX, 300);
    EXPECT_TRUE(s.AutoStart);
    EXPECT_EQ(s.PDFProtectionType, 0);
    EXPECT_TRUE(s.SMTPMailShowConfirmDialog());
    EXPECT_EQ(s.HotKeyPrintOnPDFPrinter, 0);
    // The font keeps what was read before the damage.
    EXPECT_EQ(s.Font10CPI.Name, "Arial");
    EXPECT_EQ(s.Font10CPI.Size(), 14);
    // The font warning comes first and the Delay warning third, so a change in the reading order
    // shows up here.
    ASSERT_EQ(s.Warnings.size(), 7u);
    EXPECT_NE(s.Warnings[0].find("[Fonts] 10CPI"), std::string::npos) << s.Warnings[0];
    EXPECT_NE(s.Warnings[2].find("[System] Delay"), std::string::npos) << s.Warnings[2];
    EXPECT_NE(s.Warnings[2].find("\"abc\""), std::string::npos);
}

// The factory values are the key table's: a new object holds zero, SetDefaults gives the table's
// values and leaves the keys without one as they are.
TEST(IniPrint, FactoryValuesComeFromTheKeyTable) {
    TIniPrint s;
    EXPECT_FALSE(s.CheckWebUpdates);
    EXPECT_EQ(s.PrinterPageFormat, 0);
    s.CapturePort = true;
    s.SMTPServer = "smtp.firma.cz";
    s.PDFFilePath = "/srv/pdf/";
    s.SetDefaults();
    EXPECT_TRUE(s.CheckWebUpdates);
    EXPECT_EQ(s.PrinterPageFormat, -1);
    EXPECT_EQ(s.Font20CPI.Size(), 6);
    EXPECT_EQ(s.Font20CPI.Charset, 238);
    EXPECT_TRUE(s.CapturePort);
    EXPECT_EQ(s.SMTPServer, "smtp.firma.cz");
    EXPECT_EQ(s.PDFFilePath, "/srv/pdf/");

    // A key with a value of its own for its absence reads as that value when damaged, too.
    ScratchFolder dir;
    // SMTPPort has its own value for absence, so "abc" sets it to 0, not the 25 held. DPIX has
    // none and keeps 600. Both values are reported.
    WriteBytes(dir.Root() / "a.ini", "[System]\r\nSMTPPort=abc\r\nDPIX=abc\r\n");
    s.SMTPPort = 25;
    s.DPIX = 600;
    s.ReadFromIni(TGIniFile(dir.Root() / "a.ini"));
    EXPECT_EQ(s.SMTPPort, 0);
    EXPECT_EQ(s.DPIX, 600);
    EXPECT_EQ(s.Warnings.size(), 2u);
}

TEST(IniPrint, MailBodyLineBreaksNeverBreakTheFile) {
    ScratchFolder dir;
    TIniPrint s = Fresh(dir.Root() / "a.ini");
    // The body's CR LF, LF and CR become markers in the saved line and come back unchanged after
    // reading.
    s.SetSMTPSendBody("a\r\nb\nc\rd");
    s.SaveSettings();
    const std::string text = ReadBytes(dir.Root() / "a.ini");
    EXPECT_NE(text.find("SMTPSendBody=a#CRLF#b#LF#c#CR#d\r\n"), std::string::npos);
    TIniPrint back = Fresh(dir.Root() / "a.ini");
    back.ReadFromIni(TGIniFile(dir.Root() / "a.ini"));
    EXPECT_EQ(back.SMTPSendBody(), "a\r\nb\nc\rd");
}

TEST(IniPrint, ModifiedFollowsTheMailDialogSettings) {
    // A fresh object is unmodified. Setting a mail value equal to the current one leaves it so, a
    // change sets it, and writing to an ini clears it.
    TIniPrint s;
    EXPECT_FALSE(s.Modified);
    s.SetSMTPSendSubject("");
    EXPECT_FALSE(s.Modified);  // equal value
    s.SetSMTPSendSubject("Faktura");
    EXPECT_TRUE(s.Modified);
    TGIniFile ini("");
    s.WriteToIni(ini);
    EXPECT_FALSE(s.Modified);
    s.SetSMTPShowConfirm(s.SMTPMailShowConfirmDialog());
    EXPECT_FALSE(s.Modified);
    s.SetSMTPSendBody("x");
    EXPECT_TRUE(s.Modified);
}

TEST(IniPrint, UnreadablePasswordIsKeptNotWiped) {
    ScratchFolder dir;
    // A text encrypted with another passphrase and a text that is not Base64 both read as an empty
    // password, with one warning each.
    const std::string foreign = EncryptString("heslo", "another passphrase");
    WriteBytes(dir.Root() / "a.ini", "[System]\r\nPDFPassword=" + foreign + "\r\nSMTPPassword=@@not base64@@\r\n");
    ASSERT_EQ(::chmod((dir.Root() / "a.ini").c_str(), 0600), 0);  // a file with passwords
    TIniPrint s = Fresh(dir.Root() / "a.ini");
    s.ReadFromIni(TGIniFile(dir.Root() / "a.ini"));
    EXPECT_EQ(s.PDFPassword, "");
    EXPECT_EQ(s.SMTPPassword, "");
    ASSERT_EQ(s.Warnings.size(), 2u);
    // In Czech, naming the key and the file.
    EXPECT_TRUE(s.Warnings[0].starts_with(Utf8ToAnsi("Klíč [System] PDFPassword souboru nastavení [") +
                                          (dir.Root() / "a.ini").string() + Utf8ToAnsi("] nelze přečíst: ")))
        << s.Warnings[0];
    EXPECT_TRUE(s.Warnings[1].starts_with(Utf8ToAnsi("Klíč [System] SMTPPassword"))) << s.Warnings[1];
    EXPECT_EQ(s.Warnings[0].find(foreign), std::string::npos);  // no secret in the message

    // Another change and a save: both stored texts stay as they were.
    s.Delay = 9;
    s.SaveSettings();
    TGIniFile saved(dir.Root() / "a.ini");
    // ReadString gives the raw stored text, so these compare the encrypted forms.
    EXPECT_EQ(saved.ReadString("System", "PDFPassword", ""), foreign);
    EXPECT_EQ(saved.ReadString("System", "SMTPPassword", ""), "@@not base64@@");
    EXPECT_EQ(saved.ReadString("System", "Delay", ""), "9");

    // A new password replaces it; so does an explicit discard.
    s.PDFPassword = "nové";
    // The PDF text is replaced by the new password, and the discard empties the SMTP text, which
    // saves as an empty value.
    s.DiscardUnreadableSecrets();
    s.SaveSettings();
    TGIniFile again(dir.Root() / "a.ini");
    // Decrypted with the object's own passphrase, so the new value was encrypted with it.
    EXPECT_EQ(s.DecryptString(again.ReadString("System", "PDFPassword", "")), "nové");
    EXPECT_EQ(again.ReadString("System", "SMTPPassword", "x"), "");
}

TEST(IniPrint, PassphraseIsASetting) {
    ScratchFolder dir;
    TIniPrint s = Fresh(dir.Root() / "a.ini");
    // The passphrase is saved as a key and used to encrypt the SMTP password. Another object
    // reading the file decrypts it with the passphrase it read.
    s.SecretPassphrase = "site passphrase";
    s.SMTPPassword = "tajné";
    s.SaveSettings();
    TGIniFile ini(dir.Root() / "a.ini");
    EXPECT_EQ(ini.ReadString("System", "SecretPassphrase", ""), "site passphrase");
    EXPECT_EQ(DecryptString(ini.ReadString("System", "SMTPPassword", ""), "site passphrase"), "tajné");
    TIniPrint back = Fresh(dir.Root() / "a.ini");
    back.ReadFromIni(ini);
    EXPECT_EQ(back.SMTPPassword, "tajné");
    // The default passphrase is not written.
    EXPECT_EQ(test::DataFile("fresh-settings.ini").find("SecretPassphrase"), std::string::npos);
}

TEST(IniPrint, SavesNeverRollBackAnotherProgramsKeys) {
    ScratchFolder dir;
    const auto file = dir.Root() / "a.ini";
    Fresh(file).SaveSettings();
    TIniPrint engine = Fresh(file);
    // The engine loads first, then the tuner saves a new Delay and PrinterName.
    engine.ReadFromIni(TGIniFile(file));  // loaded before the job
    TIniPrint tuner = Fresh(file);
    tuner.ReadFromIni(TGIniFile(file));
    tuner.Delay = 12;
    tuner.PrinterName = "Nová tiskárna";
    tuner.SaveSettings();

    // The engine's save of the MAPI answer must carry only its own change. Answer 2 sets
    // Mapi32bite, 1 clears it, and 0 leaves the file byte for byte as it was.
    engine.ApplyMapiBitnessAnswer(2);  // the engine's save after the mail question
    TIniPrint now = Fresh(file);
    now.ReadFromIni(TGIniFile(file));
    EXPECT_TRUE(now.Mapi32bite);
    EXPECT_EQ(now.Delay, 12.0f);
    EXPECT_EQ(now.PrinterName, "Nová tiskárna");

    const std::string before = ReadBytes(file);
    engine.ApplyMapiBitnessAnswer(0);
    EXPECT_EQ(ReadBytes(file), before);
    engine.ApplyMapiBitnessAnswer(1);
    now.ReadFromIni(TGIniFile(file));
    EXPECT_FALSE(now.Mapi32bite);
}

TEST(IniPrint, SingleKeysChangeOnlyTheirKey) {
    ScratchFolder dir;
    const auto file = dir.Root() / "a.ini";
    WriteBytes(file, "[System]\r\nPDFFileOrder=41\r\nShowPDFAfterSave=0\r\nOther=kept\r\n\r\n[Mine]\r\nx=1\r\n\r\n");
    TIniPrint a = Fresh(file);
    a.ReadFromIni(TGIniFile(file));
    TIniPrint b = Fresh(file);
    b.ReadFromIni(TGIniFile(file));
    // TakePDFFileOrder returns the counter found in the file, not the object's copy, and stores it
    // plus one: 41, then 42 for b although b read 41, then 43.
    EXPECT_EQ(a.TakePDFFileOrder(), 41);
    EXPECT_EQ(b.TakePDFFileOrder(), 42);  // b's stale copy said 41
    EXPECT_EQ(a.TakePDFFileOrder(), 43);
    // Only this key is rewritten. The counter, now 44, the unknown key, the other section and the
    // blank lines stay.
    a.SaveShowPDFAfterSave(true);
    EXPECT_EQ(ReadBytes(file),
              "[System]\r\nPDFFileOrder=44\r\nShowPDFAfterSave=1\r\nOther=kept\r\n\r\n[Mine]\r\nx=1\r\n\r\n");
    // A later whole save of b does not put its older counter back.
    b.Delay = 3;
    b.SaveSettings();
    EXPECT_EQ(TGIniFile(file).ReadInteger("System", "PDFFileOrder", 0), 44);
    EXPECT_TRUE(TGIniFile(file).ReadBool("System", "ShowPDFAfterSave", false));
}

// A number taken while another program held the settings file locked is not taken again once the
// lock is free.
TEST(IniPrint, NumberTakenWhileTheFileWasLockedIsNotTakenAgain) {
    ScratchFolder dir;
    const auto file = dir.Root() / "a.ini";
    WriteBytes(file, "[System]\r\nPDFFileOrder=41\r\n\r\n");
    TIniPrint s = Fresh(file);
    s.OwnFile = dir.Root() / "own" / "Config.ini";
    s.ReadFromIni(TGIniFile(file));
    // The old wait limit is saved so it can be restored after the takes. 100 ms makes the take
    // under lock give up quickly.
    const auto limit = TFileLock::WaitLimit();
    TFileLock::SetWaitLimit(std::chrono::milliseconds(100));
    test::HeldFileLock holder(file);
    ASSERT_TRUE(holder.Held());
    std::string why;
    // The take under lock still returns 41 and sets why. After the release the next take gives 42,
    // not 41 again, and the file counter ends at 43.
    const int first = s.TakePDFFileOrder(&why);
    EXPECT_FALSE(why.empty());
    holder.Release();
    const int second = s.TakePDFFileOrder();
    TFileLock::SetWaitLimit(limit);
    EXPECT_EQ(first, 41);
    EXPECT_EQ(second, 42);
    EXPECT_EQ(TGIniFile(file).ReadInteger("System", "PDFFileOrder", 0), 43);
}

// A shared settings file is written by its owner alone. What another user's programs keep as they
// work goes into his own file: the PDF counter goes on from run to run, never handing out a number
// twice, from the shared counter on; his "ShowPDFAfterSave" stays his; the shared file and its
// folder are left as they were, without a word.
TEST(IniPrint, WhatAnotherUserKeepsGoesIntoHisOwnFile) {
    // Skipped when no second user is available to switch to.
    if (const std::string why = test::WhyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
    ScratchFolder dir;
    // The folder is opened with 0755 so the other user can reach the shared file.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    const std::string text = "[System]\r\nPDFFileOrder=41\r\nShowPDFAfterSave=0\r\n\r\n";
    const auto [file, home] = test::MakeSharedSettings(dir.Root(), "shared", text);
    const auto shared = file.parent_path();

    EXPECT_EQ(test::RunAsUser(test::kOtherUser,
                              [&] {
                                  std::vector<int> numbers;
                                  for (int run = 0; run < 3; ++run) {
                                      TIniPrint s = Fresh(file);
                                      s.OwnFile = home / "Config.ini";
                                      s.ReadFromIni(TGIniFile(file));
                                      // The value is false on the first run and true later,
                                      // because run 0 saved it for this user. The numbers must go
                                      // 41, 42, 43 across fresh objects. Return codes 2, 3 and 4
                                      // tell which check failed.
                                      if (s.ShowPDFAfterSave != (run > 0)) return 3;
                                      std::string why;
                                      numbers.push_back(s.TakePDFFileOrder(&why));
                                      if (!why.empty()) return 4;
                                      if (run == 0) s.SaveShowPDFAfterSave(true);
                                  }
                                  return numbers == std::vector<int>{41, 42, 43} ? 0 : 2;
                              }),
              0);
    // The shared file is unchanged, and its folder still holds that one file only.
    EXPECT_EQ(ReadBytes(file), text);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shared), {}), 1);
}

// What another user keeps for a shared settings file goes to one section of his own file however
// he reaches the file (through a link, by a relative or an absolute name), so the PDF counter goes
// on; a section named after the name as earlier versions gave it is still read.
TEST(IniPrint, AnotherUserKeepsOneSectionForASharedFileHoweverItIsReached) {
    if (const std::string why = test::WhyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
    ScratchFolder dir;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    const auto [file, home] = test::MakeSharedSettings(dir.Root(), "shared", "[System]\r\nPDFFileOrder=41\r\n\r\n");
    std::filesystem::create_symlink(file.parent_path(), dir.Root() / "link");
    const auto own = home / "Config.ini";
    // An earlier version kept the counter under the name as given.
    WriteBytes(own, "[Trust]\r\nTrustedOwners=4321\r\n\r\n[Settings " +
                        (dir.Root() / "link" / "SPOOLGATE.INI").string() + "]\r\nPDFFileOrder=45\r\n\r\n");
    // The own file is handed to the other user so he can read and write it.
    ASSERT_EQ(::chown(own.c_str(), test::kOtherUser, test::kOtherUser), 0);

    EXPECT_EQ(test::RunAsUser(test::kOtherUser,
                              [&] {
                                  // Changes into the scratch folder so the relative name resolves
                                  // to the shared file.
                                  if (::chdir(dir.Path().c_str()) != 0) return 3;
                                  std::vector<int> numbers;
                                  // Four names for one file: through the link, absolute, relative,
                                  // and through "..". The counter starts at 45 from the section
                                  // under the old name and rises by one for each.
                                  for (const std::filesystem::path name :
                                       {dir.Root() / "link" / "SPOOLGATE.INI", file,
                                        std::filesystem::path("shared/SPOOLGATE.INI"),
                                        dir.Root() / "link" / ".." / "shared" / "SPOOLGATE.INI"}) {
                                      TIniPrint s = Fresh(name);
                                      s.OwnFile = own;
                                      s.ReadFromIni(TGIniFile(name));
                                      numbers.push_back(s.TakePDFFileOrder());
                                  }
                                  return numbers == std::vector<int>{45, 46, 47, 48} ? 0 : 2;
                              }),
              0);
}

// The user's own file that cannot be read (here a folder under its name) does not stop another
// user's settings file from serving; the user is told.
TEST(IniPrint, AnUnreadableOwnFileLeavesTheSharedFileToServe) {
    if (const std::string why = test::WhyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
    ScratchFolder dir;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    const auto file = dir.Root() / "SPOOLGATE.INI";
    WriteBytes(file, "[System]\r\nDelay=7\r\n\r\n");
    // The shared file belongs to kFileOwner with mode 0644, so the other user can read it but it
    // is not his.
    ASSERT_EQ(::chown(file.c_str(), test::kFileOwner, test::kFileOwner), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    const auto own = dir.Root() / "home" / "Config.ini";
    // A folder is created at the own file's path, so it cannot be read as a file.
    std::filesystem::create_directories(own);
    EXPECT_EQ(test::RunAsUser(test::kOtherUser,
                              [&] {
                                  TIniPrint s = Fresh(file);
                                  s.OwnFile = own;
                                  try {
                                      s.ReadFromIni(TGIniFile(file));
                                  } catch (const SpoolgateError&) { return 2; }
                                  // Delay 7 comes from the shared file, and one warning tells of
                                  // the own file. A thrown SpoolgateError gives 2.
                                  return s.Delay == 7 && s.Warnings.size() == 1 ? 0 : 3;
                              }),
              0);
}

TEST(IniPrint, TerminalServerIsReadNeverWritten) {
    ScratchFolder dir;
    const auto file = dir.Root() / "a.ini";
    WriteBytes(file, "[System]\r\nTerminalServer=1\r\nPDFExistsFileModiName=1\r\n");
    TIniPrint s = Fresh(file);
    s.ReadFromIni(TGIniFile(file));
    // Saving after reading keeps TerminalServer and PDFExistsFileModiName as read and adds
    // PDFExistsFileAction=1, taken from the latter.
    s.SaveSettings();
    TGIniFile ini(file);
    EXPECT_EQ(ini.ReadString("System", "TerminalServer", ""), "1");
    EXPECT_EQ(ini.ReadString("System", "PDFExistsFileAction", ""), "1");
    EXPECT_EQ(ini.ReadString("System", "PDFExistsFileModiName", ""), "1");
    // A file made from scratch gets no TerminalServer key even when the field is true.
    TIniPrint fresh = Fresh(dir.Root() / "b.ini");
    fresh.TerminalServer = true;
    fresh.SaveSettings();
    EXPECT_FALSE(TGIniFile(dir.Root() / "b.ini").ValueExists("System", "TerminalServer"));
}

TEST(IniPrint, FontsCharsetAndDefaultPrinter) {
    TIniPrint s;
    s.SetDefaults();
    // All five CPI fonts take the given charset.
    s.SetFontsCharset(0);
    for (const TFont* f : {&s.Font10CPI, &s.Font12CPI, &s.Font15CPI, &s.Font17CPI, &s.Font20CPI})
        EXPECT_EQ(f->Charset, 0);

    int calls = 0;
    s.PrinterName = "kept";
    // The first call throws and the second gives a name, so SetDefaults tries the callback again.
    // When every call throws, PrinterName keeps its earlier value.
    s.DefaultPrinter = [&]() -> std::string {
        if (++calls == 1) throw std::runtime_error("printer list stale");
        return "Second try";
    };
    s.SetDefaults();
    EXPECT_EQ(s.PrinterName, "Second try");
    s.DefaultPrinter = []() -> std::string { throw std::runtime_error("no printers"); };
    s.SetDefaults();
    EXPECT_EQ(s.PrinterName, "Second try");
}

}  // namespace
}  // namespace sg
