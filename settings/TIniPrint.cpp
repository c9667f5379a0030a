#include "settings/TIniPrint.h"

#include "base/Ansi.h"
#include "base/FontText.h"
#include "base/Format.h"
#include "base/GStrUtils.h"
#include "base/NumberText.h"
#include "base/TFormatSettings.h"
#include "settings/ProductFolders.h"
#include "settings/RecordEntries.h"
#include "settings/SecretCipher.h"

#include <cfloat>
#include <climits>
#include <utility>
#include <variant>

namespace sg {
namespace {

constexpr const char* kFonts = "Fonts";
constexpr const char* kCharPerInch = "CharPerInch";
constexpr const char* kSystem = "System";
constexpr const char* kLines = "Lines";

// Keys with a rule of their own; the others are read and written by their member's type.
enum class Special { None, Secret, Subject, Body, ShowConfirm, ReadOnly };

using Member = std::variant<bool TIniPrint::*, int TIniPrint::*, std::uint8_t TIniPrint::*, float TIniPrint::*,
                            std::string TIniPrint::*, TFont TIniPrint::*, TShortCut TIniPrint::*>;

struct KeyDef {
    const char* section;
    const char* key;
    Member member;
    Special special = Special::None;
};

// Every key in the order the file holds it.
const std::vector<KeyDef>& Keys() {
    using T = TIniPrint;
    static const std::vector<KeyDef> keys = {
        {kFonts, "10CPI", &T::Font10CPI},
        {kFonts, "12CPI", &T::Font12CPI},
        {kFonts, "15CPI", &T::Font15CPI},
        {kFonts, "17CPI", &T::Font17CPI},
        {kFonts, "20CPI", &T::Font20CPI},
        {kFonts, "DefaultFont", &T::DefaultFont},
        {kCharPerInch, "10CPI", &T::CharPerInch10CPI},
        {kCharPerInch, "12CPI", &T::CharPerInch12CPI},
        {kCharPerInch, "15CPI", &T::CharPerInch15CPI},
        {kCharPerInch, "17CPI", &T::CharPerInch17CPI},
        {kCharPerInch, "20CPI", &T::CharPerInch20CPI},
        {kSystem, "AutoStart", &T::AutoStart},
        {kSystem, "DocT602", &T::DocT602},
        {kSystem, "PcFand", &T::PcFand},
        {kSystem, "AutoStartType", &T::AutoStartType},
        {kSystem, "LinesPerPageAuto", &T::LinesPerPageAuto},
        {kSystem, "PrinterName", &T::PrinterName},
        {kSystem, "PDFPrinterName", &T::PDFPrinterName},
        {kSystem, "PageOrientation", &T::PageOrientation},
        {kSystem, "Delay", &T::Delay},
        {kSystem, "SpyTimeout", &T::SpyTimeout},
        {kSystem, "LinesPerInch", &T::LinesPerInch},
        {kSystem, "DeltaX", &T::DeltaX},
        {kSystem, "DeltaY", &T::DeltaY},
        {kSystem, "DeltaXLandscape", &T::DeltaXLandscape},
        {kSystem, "DeltaYLandscape", &T::DeltaYLandscape},
        {kSystem, "DPIX", &T::DPIX},
        {kSystem, "DPIY", &T::DPIY},
        {kFonts, "StaticHeight", &T::StaticHeight},
        {kFonts, "RowSizeByFont", &T::RowSizeByFont},
        {kLines, "AutoLineSettings", &T::AutoLineSettings},
        {kLines, "LineWidth", &T::LineWidth},
        {kLines, "LineDistanc", &T::LineDistanc},
        {kSystem, "RenameFiles", &T::RenameFiles},
        {kSystem, "AppPriority", &T::AppPriority},
        {kSystem, "AltEscape", &T::AltEscape},
        {kSystem, "ExternalPrint", &T::ExternalPrint},
        {kSystem, "IniFontByDoc", &T::IniFontByDoc},
        {kSystem, "TruncateEmptyLinesAtDocumentEnd", &T::TruncateEmptyLinesAtDocumentEnd},
        {kSystem, "NoPaths", &T::NoPaths},
        {kSystem, "PrinterPageFormat", &T::PrinterPageFormat},
        {kSystem, "PrinterBin", &T::PrinterBin},
        {kSystem, "NotPrintFillChars", &T::NotPrintFillChars},
        {kSystem, "RespectFontAttribOnFontChange", &T::RespectFontAttribOnFontChange},
        {kSystem, "DuplexMode", &T::DuplexMode},
        {kSystem, "PDFFilePath", &T::PDFFilePath},
        {kSystem, "PDFAutoSave", &T::PDFAutoSave},
        {kSystem, "OpenAfterSave", &T::OpenAfterSave},
        {kSystem, "PDFSendMailAfterSave", &T::PDFSendMailAfterSave},
        {kSystem, "PDFAutosaveNameType", &T::PDFAutosaveNameType},
        {kSystem, "PDFConstFileName", &T::PDFConstFileName},
        {kSystem, "PDFFileOrder", &T::PDFFileOrder},
        {kSystem, "PDFFileOrderFillZero", &T::PDFFileOrderFillZero},
        {kSystem, "PDFFileDateFormat", &T::PDFFileDateFormat},
        {kSystem, "PDFExistsFileAction", &T::PDFExistsFileAction},
        {kSystem, "ShowPDFAfterSave", &T::ShowPDFAfterSave},
        {kSystem, "UseInternalPDFViewer", &T::UseInternalPDFViewer},
        {kSystem, "CheckWebUpdates", &T::CheckWebUpdates},
        {kSystem, "MapiClient", &T::MapiClient},
        {kSystem, "Mapi32bite", &T::Mapi32bite},
        {kSystem, "CapturePort", &T::CapturePort},
        {kSystem, "CapturePortNumber", &T::CapturePortNumber},
        {kSystem, "CaptureCodePage", &T::CaptureCodePage},
        {kSystem, "CaptureControlCodeType", &T::CaptureControlCodeType},
        {kSystem, "CaptureBuffer", &T::CaptureBuffer},
        {kSystem, "CaptureCopies", &T::CaptureCopies},
        {kSystem, "CaptureTimeout", &T::CaptureTimeout},
        {kSystem, "CapturePortLoadHi", &T::CapturePortLoadHi},
        {kSystem, "PDFTopSpace", &T::PDFTopSpace},
        {kSystem, "PDFLeftSpace", &T::PDFLeftSpace},
        {kSystem, "ShowAllFonts", &T::ShowAllFonts},
        {kSystem, "ReactiveActiveWindows", &T::ReactiveActiveWindows},
        {kSystem, "DefaultSignSetting", &T::DefaultSignSetting},
        {kSystem, "PDFSignAfterSave", &T::PDFSignAfterSave},
        {kSystem, "SignIco", &T::SignIco},
        {kSystem, "SignFontPostCriptName", &T::SignFontPostCriptName},
        {kSystem, "HotKeyPrintOnPDFPrinter", &T::HotKeyPrintOnPDFPrinter},
        {kSystem, "HotKeyPrintOnNormalPrinter", &T::HotKeyPrintOnNormalPrinter},
        {kSystem, "PDFProtectionType", &T::PDFProtectionType},
        {kSystem, "PDFPassword", &T::PDFPassword, Special::Secret},
        {kSystem, "PDFPasswordProtected", &T::PDFPasswordProtected},
        {kSystem, "MailsBySMTP", &T::MailsBySMTP},
        {kSystem, "SMTPMail", &T::SMTPMail},
        {kSystem, "SMTPCopyTo", &T::SMTPCopyTo},
        {kSystem, "SMTPSendSubject", Member{}, Special::Subject},
        {kSystem, "SMTPSendBody", Member{}, Special::Body},
        {kSystem, "SMTPServer", &T::SMTPServer},
        {kSystem, "SMTPUser", &T::SMTPUser, Special::Secret},
        {kSystem, "SMTPPassword", &T::SMTPPassword, Special::Secret},
        {kSystem, "SMTPPort", &T::SMTPPort},
        {kSystem, "SMTPMailShowConfirmDialog", Member{}, Special::ShowConfirm},
        {kSystem, "SMTPSSL", &T::SMTPSSL},
        {kSystem, "TerminalServer", &T::TerminalServer, Special::ReadOnly},
    };
    return keys;
}

constexpr const char* kPassphraseKey = "SecretPassphrase";

std::string BaselineId(const char* section, const char* key) { return std::string(section) + '\n' + key; }

char DecimalSeparator() { return FormatSettings().DecimalSeparator; }

std::string BoolText(bool v) { return v ? "1" : "0"; }

// The text a value of the member's type is written as.
std::string MemberText(const TIniPrint& s, const Member& member) {
    return std::visit(
        [&](auto m) -> std::string {
            using V = std::remove_cvref_t<decltype(s.*m)>;
            const V& v = s.*m;
            if constexpr (std::is_same_v<V, bool>)
                return BoolText(v);
            else if constexpr (std::is_same_v<V, int> || std::is_same_v<V, std::uint8_t>)
                return std::to_string(v);
            else if constexpr (std::is_same_v<V, float>)
                return FloatToText(static_cast<double>(v), DecimalSeparator());
            else if constexpr (std::is_same_v<V, std::string>)
                return v;
            else if constexpr (std::is_same_v<V, TFont>)
                return FontToString(v);
            else
                return ShortCutToText(v);
        },
        member);
}

// True when the key is there but its text is not a value of the member's type.
bool IsDamaged(const TGIniFile& ini, const KeyDef& def) {
    if (!ini.ValueExists(def.section, def.key)) return false;
    const std::string text = ini.ReadString(def.section, def.key, "");
    return std::visit(
        [&](auto m) -> bool {
            using V = std::remove_cvref_t<decltype(std::declval<TIniPrint>().*m)>;
            int i = 0;
            double d = 0;
            if constexpr (std::is_same_v<V, bool> || std::is_same_v<V, int>)
                return !TextToInt(text, i);
            else if constexpr (std::is_same_v<V, std::uint8_t>)
                return !TextToInt(text, i) || i < 0 || i > 255;
            else if constexpr (std::is_same_v<V, float>)
                return !TextToFloat(text, d, DecimalSeparator()) || d < -FLT_MAX || d > FLT_MAX;
            else if constexpr (std::is_same_v<V, TFont>) {
                TFont probe;
                try {
                    StringToFont(text, probe);
                    return false;
                } catch (const SpoolgateError&) { return true; }
            } else if constexpr (std::is_same_v<V, TShortCut>)
                return !STrim(text).empty() && TextToShortCut(text) == 0;
            else
                return false;
        },
        def.member);
}

void ReadMember(TIniPrint& s, const TGIniFile& ini, const KeyDef& def, bool damaged) {
    std::visit(
        [&](auto m) {
            using V = std::remove_cvref_t<decltype(s.*m)>;
            V& v = s.*m;
            // A damaged font text still gives the fields before the damage; any other damaged
            // value keeps the default.
            if constexpr (std::is_same_v<V, TFont>) {
                ini.ReadFont(def.section, def.key, v);
                return;
            }
            if (damaged) return;
            if constexpr (std::is_same_v<V, bool>)
                v = ini.ReadBool(def.section, def.key, v);
            else if constexpr (std::is_same_v<V, int>)
                v = ini.ReadInteger(def.section, def.key, v);
            else if constexpr (std::is_same_v<V, std::uint8_t>)
                v = static_cast<std::uint8_t>(ini.ReadInteger(def.section, def.key, v));
            else if constexpr (std::is_same_v<V, float>)
                v = static_cast<float>(ini.ReadFloat(def.section, def.key, static_cast<double>(v)));
            else if constexpr (std::is_same_v<V, std::string>)
                v = ini.ReadString(def.section, def.key, v);
            else if constexpr (std::is_same_v<V, TShortCut>)
                v = ini.ReadShortCut(def.section, def.key, v);
        },
        def.member);
}

// The directory rule: a folder name ends with a separator; an empty one stays empty.
std::string WithTrailingSeparator(std::string path) {
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    return path;
}

void SetPitchFont(TFont& font, int size) {
    font.Name = "Courier New";
    font.Style = TFontStyles{};
    font.Pitch = TFontPitch::Default;
    font.Color = clBlack;
    font.Charset = EASTEUROPE_CHARSET;
    font.SetSize(size);
}

std::string DefaultMapiClient() { return Utf8ToAnsi("Výchozí klient"); }

}  // namespace

TIniPrint::TIniPrint() : IniFileName(GetIniFileName()), SecretPassphrase(DefaultSecretPassphrase()) {}

std::filesystem::path TIniPrint::GetIniFileName() { return std::filesystem::path(GetAppDataPath()) / "SPOOLGATE.INI"; }

std::string TIniPrint::DefaultSecretPassphrase() { return Utf8ToAnsi("7kd92m418qpw60271/9hrrtfnžůčť=áumc"); }

void TIniPrint::SetDefaults() {
    SetPitchFont(Font10CPI, 12);
    SetPitchFont(Font12CPI, 9);
    SetPitchFont(Font15CPI, 8);
    SetPitchFont(Font17CPI, 7);
    SetPitchFont(Font20CPI, 6);
    DefaultFont = 0;
    CharPerInch10CPI = 10.2f;
    CharPerInch12CPI = 12.2f;
    CharPerInch15CPI = 15.2f;
    CharPerInch17CPI = 17.2f;
    CharPerInch20CPI = 21.0f;
    AutoStart = true;
    DocT602 = false;
    PcFand = false;
    AutoStartType = 0;
    LinesPerPageAuto = true;
    if (DefaultPrinter) {
        std::string name;
        try {
            name = DefaultPrinter();
        } catch (...) {
            try {
                name = DefaultPrinter();  // the printer list refreshed
            } catch (...) {}
        }
        if (!name.empty()) PrinterName = name;
    }
    PageOrientation = 1;
    Delay = 5;
    SpyTimeout = 1000;
    LinesPerInch = 6;
    DeltaX = DeltaY = DeltaXLandscape = DeltaYLandscape = 0;
    DPIX = DPIY = 300;
    StaticHeight = true;
    RowSizeByFont = false;
    AutoLineSettings = true;
    LineWidth = 1;
    LineDistanc = 2;
    RenameFiles = false;
    AppPriority = 0;
    AltEscape = 0;
    ExternalPrint = false;
    IniFontByDoc = false;
    TruncateEmptyLinesAtDocumentEnd = false;
    NoPaths = false;
    PrinterPageFormat = -1;
    PrinterBin = -1;
    NotPrintFillChars = false;
    RespectFontAttribOnFontChange = false;
    DuplexMode = 0;
    PDFSendMailAfterSave = false;
    PDFAutosaveNameType = 0;
    PDFConstFileName.clear();
    PDFFileOrder = 1;
    PDFFileOrderFillZero = false;
    PDFFileDateFormat.clear();
    PDFExistsFileAction = 0;
    ShowPDFAfterSave = false;
    UseInternalPDFViewer = false;
    CheckWebUpdates = true;
    MapiClient = DefaultMapiClient();
    Mapi32bite = false;
    CaptureControlCodeType = 0;
    CaptureCopies = 1;
    CaptureTimeout = 1;
    CapturePortLoadHi = false;
    PDFTopSpace = 7;
    PDFLeftSpace = 5;
    ReactiveActiveWindows = true;
    DefaultSignSetting.clear();
    PDFSignAfterSave = false;
    SignIco.clear();
    HotKeyPrintOnPDFPrinter = 0;
    HotKeyPrintOnNormalPrinter = 0;
    PDFProtectionType = 0;
    PDFPassword.clear();
    MailsBySMTP = false;
    SetSMTPShowConfirm(true);
    TerminalServer = false;
    SecretPassphrase = DefaultSecretPassphrase();
}

const TIniPrint::StoredSecret& TIniPrint::StoredFor(const std::string& plain) const {
    if (&plain == &PDFPassword) return pdfPasswordStored_;
    if (&plain == &SMTPUser) return smtpUserStored_;
    return smtpPasswordStored_;
}

TIniPrint::StoredSecret& TIniPrint::StoredFor(const std::string& plain) {
    return const_cast<StoredSecret&>(std::as_const(*this).StoredFor(plain));
}

void TIniPrint::Warn(std::string text) { Warnings.push_back(std::move(text)); }

void TIniPrint::ReadSecret(const TGIniFile& ini, const char* key, std::string& plain, StoredSecret& stored) {
    stored = StoredSecret{ini.ReadString(kSystem, key, ""), false};
    try {
        plain = DecryptString(stored.stored);
    } catch (const SpoolgateError& e) {
        plain.clear();
        stored.unreadable = true;
        Warn("Decryption error: " + std::string(e.what()) +
             Format(Utf8ToAnsi(" (klíč [System] %s; uložená hodnota zůstává v souboru beze změny)").c_str(), key));
    }
}

void TIniPrint::ReadFromIni(const TGIniFile& ini) {
    // Keys whose absence has a value of its own rather than the current one.
    PDFProtectionType = 0;
    SMTPMail.clear();
    SMTPCopyTo.clear();
    SMTPServer.clear();
    SMTPPort = 0;
    MapiClient = DefaultMapiClient();
    PDFExistsFileAction = -1;
    SecretPassphrase = ini.ReadString(kSystem, kPassphraseKey, "");
    if (SecretPassphrase.empty()) SecretPassphrase = DefaultSecretPassphrase();

    for (const KeyDef& def : Keys()) {
        switch (def.special) {
        case Special::Secret: {
            std::string& plain = this->*std::get<std::string TIniPrint::*>(def.member);
            ReadSecret(ini, def.key, plain, StoredFor(plain));
            continue;
        }
        case Special::Subject:
            SetSMTPSendSubject(ini.ReadString(def.section, def.key, ""));
            continue;
        case Special::Body: {
            const std::string raw = ini.ReadString(def.section, def.key, "");
            SetSMTPSendBody(raw);
            SetSMTPSendBody(IniStrToString(raw));
            continue;
        }
        case Special::ShowConfirm:
            // Checked as the Boolean it is.
            if (IsDamaged(ini, KeyDef{def.section, def.key, &TIniPrint::TerminalServer}))
                Warn(Format(Utf8ToAnsi("Klíč [%s] %s má neplatnou hodnotu \"%s\"; platí výchozí hodnota").c_str(),
                            std::string(def.section), std::string(def.key), ini.ReadString(def.section, def.key, "")));
            SetSMTPShowConfirm(ini.ReadBool(def.section, def.key, true));
            continue;
        case Special::None:
        case Special::ReadOnly:
            break;
        }
        const bool damaged = IsDamaged(ini, def);
        if (damaged)
            Warn(Format(Utf8ToAnsi("Klíč [%s] %s má neplatnou hodnotu \"%s\"; platí výchozí hodnota").c_str(),
                        std::string(def.section), std::string(def.key), ini.ReadString(def.section, def.key, "")));
        ReadMember(*this, ini, def, damaged);
    }

    PDFFilePath = WithTrailingSeparator(PDFFilePath);
    if (PDFExistsFileAction == -1) PDFExistsFileAction = ini.ReadBool(kSystem, "PDFExistsFileModiName", false) ? 1 : 0;
    if (PDFFileOrder < 1) PDFFileOrder = 1;
    if (AppPriority < 0 || AppPriority > 3) AppPriority = 0;
    if (StaticHeight && RowSizeByFont) RowSizeByFont = false;
    CommitSaved();
}

std::string TIniPrint::SecretText(const std::string& plain, const StoredSecret& stored) const {
    if (stored.unreadable && plain.empty()) return stored.stored;
    return EncryptString(plain);
}

std::vector<TIniPrint::KeyText> TIniPrint::CurrentTexts() const {
    std::vector<KeyText> texts;
    for (const KeyDef& def : Keys()) {
        std::string text;
        switch (def.special) {
        case Special::ReadOnly:
            continue;
        case Special::Secret: {
            const std::string& plain = this->*std::get<std::string TIniPrint::*>(def.member);
            text = SecretText(plain, StoredFor(plain));
            break;
        }
        case Special::Subject:
            text = smtpSendSubject_;
            break;
        case Special::Body:
            text = StrToIniString(smtpSendBody_);
            break;
        case Special::ShowConfirm:
            text = BoolText(smtpMailShowConfirmDialog_);
            break;
        case Special::None:
            text = MemberText(*this, def.member);
            break;
        }
        texts.push_back({def.section, def.key, std::move(text)});
    }
    if (SecretPassphrase != DefaultSecretPassphrase()) texts.push_back({kSystem, kPassphraseKey, SecretPassphrase});
    return texts;
}

void TIniPrint::WriteToIni(TGIniFile& ini) {
    const std::vector<KeyText> texts = CurrentTexts();  // may raise before anything is written
    const bool sameFile = baselineFile_ == IniFileName;
    for (const KeyText& t : texts) {
        auto it = baseline_.find(BaselineId(t.section, t.key));
        if (sameFile && it != baseline_.end() && it->second == t.text && ini.ValueExists(t.section, t.key)) continue;
        ini.WriteString(t.section, t.key, t.text);
    }
    Modified = false;
}

void TIniPrint::CommitSaved() {
    baseline_.clear();
    baselineFile_ = IniFileName;
    try {
        for (KeyText& t : CurrentTexts()) baseline_[BaselineId(t.section, t.key)] = std::move(t.text);
    } catch (const SpoolgateError&) {
        // Without a baseline every key counts as changed and is written.
        baseline_.clear();
    }
}

void TIniPrint::SaveSettings() {
    TGIniFile::UpdateLocked(IniFileName, [&](TGIniFile& ini) { WriteToIni(ini); });
    CommitSaved();
}

void TIniPrint::SetFontsCharset(int charset) {
    for (TFont* f : {&Font10CPI, &Font12CPI, &Font15CPI, &Font17CPI, &Font20CPI}) f->Charset = charset;
}

void TIniPrint::SetSMTPShowConfirm(bool value) {
    if (value != smtpMailShowConfirmDialog_) Modified = true;
    smtpMailShowConfirmDialog_ = value;
}

void TIniPrint::SetSMTPSendSubject(const std::string& value) {
    if (value != smtpSendSubject_) Modified = true;
    smtpSendSubject_ = value;
}

void TIniPrint::SetSMTPSendBody(const std::string& value) {
    if (value != smtpSendBody_) Modified = true;
    smtpSendBody_ = value;
}

void TIniPrint::ApplyMapiBitnessAnswer(int answer) {
    if (answer != 1 && answer != 2) return;
    Mapi32bite = answer == 2;
    SaveSettings();
}

std::string TIniPrint::EncryptString(std::string_view plain) const {
    return sg::EncryptString(plain, SecretPassphrase.empty() ? DefaultSecretPassphrase() : SecretPassphrase);
}

std::string TIniPrint::DecryptString(std::string_view stored) const {
    return sg::DecryptString(stored, SecretPassphrase.empty() ? DefaultSecretPassphrase() : SecretPassphrase);
}

void TIniPrint::DiscardUnreadableSecrets() {
    for (StoredSecret* s : {&pdfPasswordStored_, &smtpUserStored_, &smtpPasswordStored_}) *s = StoredSecret{};
}

void TIniPrint::SetBaselineKey(const char* section, const char* key, std::string text) {
    baseline_[BaselineId(section, key)] = std::move(text);
}

int TIniPrint::TakePDFFileOrder() {
    int taken = 1;
    TGIniFile::UpdateLocked(IniFileName, [&](TGIniFile& ini) {
        taken = ini.ReadInteger(kSystem, "PDFFileOrder", PDFFileOrder);
        if (taken < 1) taken = 1;
        ini.WriteInteger(kSystem, "PDFFileOrder", taken < INT_MAX ? taken + 1 : taken);
    });
    PDFFileOrder = taken < INT_MAX ? taken + 1 : taken;
    SetBaselineKey(kSystem, "PDFFileOrder", std::to_string(PDFFileOrder));
    return taken;
}

void TIniPrint::SaveShowPDFAfterSave(bool value) {
    TGIniFile::WriteSingleKey(IniFileName, kSystem, "ShowPDFAfterSave", BoolText(value));
    ShowPDFAfterSave = value;
    SetBaselineKey(kSystem, "ShowPDFAfterSave", BoolText(value));
}

void TIniPrint::RememberSection(const std::string& section, std::vector<std::string> entries) {
    sectionBaseline_[section] = std::move(entries);
    baselineFile_ = IniFileName;
}

bool TIniPrint::SectionUnchanged(const std::string& section, const std::vector<std::string>& entries) const {
    if (baselineFile_ != IniFileName) return false;
    auto it = sectionBaseline_.find(section);
    return it != sectionBaseline_.end() && it->second == entries;
}

}  // namespace sg
