#pragma once

#include "base/drawing/TFont.h"
#include "base/ini/ShortCut.h"
#include "base/ini/TGIniFile.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sg {

// Every scalar setting of the main settings file SPOOLGATE.INI: the sections [Fonts],
// [CharPerInch], [Lines] and [System], the five pitch fonts and the three stored secrets, which
// are held here in clear text and in the file encrypted (SecretCipher.h). The record lists of the
// same file are SettingsLists.h; LoadSysSettings and SaveSysSettings (TSettingsDocument.h) read and
// write both.
//
// Saving never rolls back what another program saved meanwhile: a save re-reads the file under
// its lock and writes only the keys whose value changed here since they were read (or that the
// file lacks), then replaces the file in one step (a new file gets mode 0600). Only the file's
// owner writes it; see TakePDFFileOrder for what other users' programs keep.
class TIniPrint {
public:
    // Sets IniFileName to the default file; leaves the factory values to SetDefaults.
    TIniPrint();

    // SPOOLGATE.INI in the program's folder.
    static std::filesystem::path GetIniFileName();
    // The passphrase behind the stored secrets unless the file names another (Windows-1250).
    static std::string DefaultSecretPassphrase();
    // The update server's folder unless the file names another.
    static std::string DefaultUpdateServer();

    // The factory value of every key that has one in the key table; the other fields keep theirs.
    void SetDefaults();
    // All keys from or to an open ini; neither opens nor writes the file. ReadFromIni appends
    // what it finds damaged to Warnings; othersMayRead says whether users besides the file's owner
    // may read it (asked of the file when not given), whose stored passwords are then not used.
    // WriteToIni raises CipherError when a secret cannot be encrypted, before anything is written.
    void ReadFromIni(const TGIniFile& ini, std::optional<bool> othersMayRead = std::nullopt);
    void WriteToIni(TGIniFile& ini);
    // WriteToIni on the file as it is on the disk now, under its lock. On another user's file the
    // changed keys that the programs keep as they work go to the user's own file (see
    // TakePDFFileOrder), and a change of any other key raises IoError.
    void SaveSettings();

    void SetFontsCharset(int charset);

    // The three settings of the mail dialog; a change sets Modified.
    bool SMTPMailShowConfirmDialog() const { return smtpMailShowConfirmDialog_; }
    const std::string& SMTPSendSubject() const { return smtpSendSubject_; }
    const std::string& SMTPSendBody() const { return smtpSendBody_; }
    void SetSMTPShowConfirm(bool value);
    void SetSMTPSendSubject(const std::string& value);
    void SetSMTPSendBody(const std::string& value);

    // The answer of the mail-client bitness question: 1 switches Mapi32bite off, 2 on, and
    // either saves; any other answer does nothing.
    void ApplyMapiBitnessAnswer(int answer);

    // The password cipher with SecretPassphrase.
    std::string EncryptString(std::string_view plain) const;
    std::string DecryptString(std::string_view stored) const;
    // A stored secret that did not decrypt reads as empty and is written back as it was, so
    // that a wrong passphrase never wipes it. This forgets such secrets: the next save writes
    // the fields as they are.
    void DiscardUnreadableSecrets();
    // Why a stored secret (PDFPassword, SMTPUser, SMTPPassword) reads as empty, naming its key
    // and the file, when it did not decrypt (or was withheld); else empty.
    std::string DecryptionError(const std::string& plain) const { return StoredFor(plain).error; }

    // Single keys written by the engine into the file as it is on the disk now.
    // The next PDF order number: read from the file, the file's number raised by one. Where the
    // raised number cannot be stored (another user's shared file that cannot take the change),
    // the job still gets a number, one this object has not handed out before, and notStored says
    // why, the first time only.
    //
    // A settings file of another user (several users sharing one installation) is written by its
    // owner alone: the keys the programs keep as they work (the PDF counter, ShowPDFAfterSave,
    // PDFPasswordProtected, the mail dialog's choices, Mapi32bite) then go into the user's own
    // file (OwnFile), in a section of that settings file, and ReadFromIni takes them from there;
    // the counter takes the higher of his and the shared one. The counter goes there too when the
    // user's own settings file cannot take it (held locked), and notStored then says why.
    // atLeast: the number taken is not below it (a number another program's file stood under).
    int TakePDFFileOrder(std::string* notStored = nullptr, int atLeast = 1);
    void SaveShowPDFAfterSave(bool value);
    // Stores one of those keys ([System] key) where the user keeps it.
    void StoreWorkingKey(const char* key, const std::string& text);
    // Whether the user's programs write the file themselves: it is his (or missing), or he is root.
    static bool FileIsOurs(const std::filesystem::path& file);
    // The user's own file for those keys: OwnFile, or the per-user Config.ini when it is empty;
    // its folder is made for the write that follows.
    std::filesystem::path OwnWorkingFile() const;
    // Its name, for reading it: nothing is made.
    std::filesystem::path OwnFileName() const;
    // The section of the user's own file for a settings file: named after the file with its links
    // followed, so that every way of reaching it ("-I=" relative or absolute, a link) keeps one.
    static std::string OwnWorkingSection(const std::filesystem::path& iniFile);
    // The section earlier versions named after the path as given, still read.
    static std::string OwnWorkingSectionAsGiven(const std::filesystem::path& iniFile);

    // Which record sections changed since loading, for the whole-file save: a section counts as
    // unchanged when its entries are the ones remembered for the same file.
    void RememberSection(const std::string& section, std::vector<std::string> entries);
    bool SectionUnchanged(const std::string& section, const std::vector<std::string>& entries) const;
    // Marks the current values as the ones on the disk (after a successful save).
    void CommitSaved();

    std::filesystem::path IniFileName;
    // See OwnWorkingFile.
    std::filesystem::path OwnFile;
    bool Modified = false;
    // Damage found by the last load, one Windows-1250 sentence each.
    std::vector<std::string> Warnings;
    // What the last load did not use of the file, and why (a file that other users may read keeps
    // its stored passwords to itself; the setup program of its owner hears why the programs do not
    // use a file that others may change), one Windows-1250 sentence each; the programs say it once.
    std::vector<std::string> TrustNotices;
    // The system's default printer for SetDefaults; may throw, is asked twice then.
    std::function<std::string()> DefaultPrinter;

    // The keyed fields. A new object holds zero in each (false, 0, empty; the fonts as TFont
    // makes them); the factory values that SetDefaults gives, and what a missing key reads as,
    // stand beside each key in the key table of TIniPrint.cpp.
    // [Fonts]
    TFont Font10CPI, Font12CPI, Font15CPI, Font17CPI, Font20CPI;
    int DefaultFont{};
    // [CharPerInch]
    float CharPerInch10CPI{}, CharPerInch12CPI{}, CharPerInch15CPI{}, CharPerInch17CPI{}, CharPerInch20CPI{};
    // [System], [Fonts] and [Lines], in the order the file holds them
    bool AutoStart{};
    bool DocT602{};
    bool PcFand{};
    std::uint8_t AutoStartType{};
    bool LinesPerPageAuto{};
    std::string PrinterName;
    std::string PDFPrinterName;
    int PageOrientation{};
    float Delay{};
    float SpyTimeout{};
    float LinesPerInch{};
    float DeltaX{}, DeltaY{}, DeltaXLandscape{}, DeltaYLandscape{};
    int DPIX{}, DPIY{};
    bool StaticHeight{};
    bool RowSizeByFont{};
    bool AutoLineSettings{};
    int LineWidth{};
    int LineDistanc{};
    bool RenameFiles{};
    int AppPriority{};
    int AltEscape{};
    bool ExternalPrint{};
    bool IniFontByDoc{};
    bool TruncateEmptyLinesAtDocumentEnd{};
    bool NoPaths{};
    int PrinterPageFormat{};
    int PrinterBin{};
    bool NotPrintFillChars{};
    bool RespectFontAttribOnFontChange{};
    int DuplexMode{};
    std::string PDFFilePath;
    bool PDFAutoSave{};
    bool OpenAfterSave{};
    bool PDFSendMailAfterSave{};
    std::uint8_t PDFAutosaveNameType{};
    std::string PDFConstFileName;
    int PDFFileOrder{};
    bool PDFFileOrderFillZero{};
    std::string PDFFileDateFormat;
    int PDFExistsFileAction{};
    bool ShowPDFAfterSave{};
    bool UseInternalPDFViewer{};
    bool CheckWebUpdates{};
    std::string MapiClient;
    bool Mapi32bite{};
    bool CapturePort{};
    int CapturePortNumber{};
    int CaptureCodePage{};
    int CaptureControlCodeType{};
    int CaptureBuffer{};
    int CaptureCopies{};
    int CaptureTimeout{};
    bool CapturePortLoadHi{};
    float PDFTopSpace{};
    float PDFLeftSpace{};
    bool ShowAllFonts{};
    bool ReactiveActiveWindows{};
    std::string DefaultSignSetting;
    bool PDFSignAfterSave{};
    std::string SignIco;
    std::string SignFontPostCriptName;
    TShortCut HotKeyPrintOnPDFPrinter{};
    TShortCut HotKeyPrintOnNormalPrinter{};
    std::uint8_t PDFProtectionType{};
    std::string PDFPassword;
    bool PDFPasswordProtected{};
    bool MailsBySMTP{};
    std::string SMTPMail;
    std::string SMTPCopyTo;
    std::string SMTPServer;
    std::string SMTPUser;
    std::string SMTPPassword;
    int SMTPPort{};
    bool SMTPSSL{};
    bool TerminalServer{};  // read, never written
    // [System] "SecretPassphrase", written only when it differs from the default.
    std::string SecretPassphrase;
    // [System] "UpdateServer": the folder of the update files on the maker's web server (https);
    // "UpdatePublicKey": a PEM file with the public key their signatures are checked against, ""
    // for the key built into the program. Each written only when it differs from its default.
    std::string UpdateServer;
    std::string UpdatePublicKey;

private:
    // Whether TakePDFFileOrder has said that it could not store the number.
    bool pdfFileOrderNotStoredTold_ = false;
    // The next PDF number after one handed out while the settings file could not keep it (0: none).
    int pdfFileOrderFloor_ = 0;
    struct StoredSecret {
        std::string stored;       // the text the file held
        bool unreadable = false;  // it did not decrypt; written back unchanged
        std::string error;        // then why
    };
    struct KeyText {
        const char* section;
        const char* key;
        std::string text;
    };

    std::vector<KeyText> CurrentTexts() const;
    std::string SecretText(const std::string& plain, const StoredSecret& stored) const;
    void ReadSecret(const TGIniFile& ini, const char* key, const std::string& ifMissing, std::string& plain,
                    StoredSecret& stored);
    // The stored form kept for one of the three secret fields.
    const StoredSecret& StoredFor(const std::string& plain) const;
    StoredSecret& StoredFor(const std::string& plain);
    void Warn(std::string text);
    void WithholdReadableSecrets(const std::filesystem::path& file);
    // The section of own that holds key for the settings file (OwnWorkingSection, else the one of
    // earlier versions); "" when none does.
    static std::string OwnSectionHolding(const TGIniFile& own, const std::filesystem::path& iniFile, const char* key);
    // The highest PDF counter own keeps for the settings file, in either section.
    static int OwnPDFFileOrder(const TGIniFile& own, const std::filesystem::path& iniFile);
    void SetBaselineKey(const char* section, const char* key, std::string text);

    bool smtpMailShowConfirmDialog_ = false;
    std::string smtpSendSubject_;
    std::string smtpSendBody_;
    StoredSecret pdfPasswordStored_, smtpUserStored_, smtpPasswordStored_;
    // The file the baselines below describe; for any other file everything counts as changed.
    std::filesystem::path baselineFile_;
    // Key texts as last read from or written to the file ("Section\nKey" -> text).
    std::map<std::string, std::string> baseline_;
    std::map<std::string, std::vector<std::string>> sectionBaseline_;
};

}  // namespace sg
