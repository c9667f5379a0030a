/*
 * Keeps TIniPrint's scalar settings in one table of key definitions (Keys) that drives setting
 * defaults, reading, damage checks and writing. ReadFromIni gives each key its missing value,
 * warns about text that does not fit the member's type and reads the rest; secrets are decrypted,
 * and their stored text is kept alongside. For another user's file, the working keys come from a
 * per-file section of the user's own file. A baseline maps each section and key to the text last
 * read or saved, and WriteToIni writes only keys whose text differs from it, so values another
 * program saved meanwhile survive; CommitSaved rebuilds the baseline. SaveSettings,
 * StoreWorkingKey and TakePDFFileOrder send each write to the settings file or to the user's own
 * file, depending on FileIsOurs.
 */
#include "settings/TIniPrint.h"

#include "base/Format.h"
#include "base/SpoolgateError.h"
#include "base/ini/FontText.h"
#include "base/ini/NumberText.h"
#include "base/text/Ansi.h"
#include "base/text/GStrUtils.h"
#include "base/text/TFormatSettings.h"
#include "base/trust/FileTrust.h"
#include "settings/ProductFolders.h"
#include "settings/RecordEntries.h"
#include "settings/SecretCipher.h"
#include "settings/SettingsTrust.h"

#include <sys/stat.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>

namespace sg {
namespace {

constexpr const char* kFonts = "Fonts";
constexpr const char* kCharPerInch = "CharPerInch";
constexpr const char* kSystem = "System";
// The keys of [System] that the programs keep as they work (the PDF counter, the save dialog's
// and the mail dialog's choices): stored in the user's own file when the settings file is
// another user's.
constexpr const char* kWorkingKeys[] = {"PDFFileOrder",    "ShowPDFAfterSave", "PDFPasswordProtected",
                                        "SMTPSendSubject", "SMTPSendBody",     "SMTPMailShowConfirmDialog",
                                        "Mapi32bite"};
constexpr const char* kLines = "Lines";

// Keys with a rule of their own; the others are read and written by their member's type.
enum class Special { None, Secret, Subject, Body, ShowConfirm, ReadOnly };

using Member = std::variant<bool TIniPrint::*, int TIniPrint::*, std::uint8_t TIniPrint::*, float TIniPrint::*,
                            std::string TIniPrint::*, TFont TIniPrint::*, TShortCut TIniPrint::*>;

// One of the pitch fonts: "Courier New", Central European, black, regular, in this size.
struct PitchFont {
    // This is the value passed to TFont::SetSize.
    int size;
};
// The system's default printer, when it names one; otherwise the field keeps its value.
struct SystemPrinter {};

// A value a key's field is given; none leaves the field as it is (zero in a new object).
using Value =
    std::variant<std::monostate, bool, int, std::uint8_t, TShortCut, float, std::string, PitchFont, SystemPrinter>;

// MailKey leaves member as a null bool pointer, so every use of a definition must branch on
// special before it dereferences member, as ApplyValue, ReadFromIni and CurrentTexts do.
struct KeyDef {
    const char* section;
    const char* key;
    Member member;
    Value factory;  // what SetDefaults gives
    Value missing;  // what a missing key reads as; none: the field keeps its value
    Special special = Special::None;

    // These take *this as an rvalue, so they chain on the temporary that Key returns inside the
    // table's initializer list.
    KeyDef IfMissing(Value v) && {
        missing = std::move(v);
        return std::move(*this);
    }
    KeyDef As(Special s) && {
        special = s;
        return std::move(*this);
    }
};

// std::type_identity_t stops the factory from taking part in deduction, so V comes only from the
// member pointer and a literal such as 0 is converted to the member's type.
template <typename V>
KeyDef Key(const char* section, const char* key, V TIniPrint::*member, std::type_identity_t<V> factory) {
    return KeyDef{section, key, member, Value(std::in_place_type<V>, std::move(factory)), {}};
}
// A key that SetDefaults leaves alone.
template <typename V>
KeyDef Key(const char* section, const char* key, V TIniPrint::*member) {
    return KeyDef{section, key, member, {}, {}};
}
// Pitch-font and system-printer factories are not values of the member's type, so they get their
// own overloads, which store them as markers that AssignFrom resolves.
KeyDef Key(const char* section, const char* key, TFont TIniPrint::*member, PitchFont factory) {
    return KeyDef{section, key, member, factory, {}};
}
KeyDef Key(const char* section, const char* key, std::string TIniPrint::*member, SystemPrinter factory) {
    return KeyDef{section, key, member, factory, {}};
}
// The three mail-dialog keys, kept behind their setters.
KeyDef MailKey(const char* key, Special special, Value factory, Value missing) {
    return KeyDef{"System", key, Member{}, std::move(factory), std::move(missing), special};
}

std::string DefaultMapiClient() { return Utf8ToAnsi("Výchozí klient"); }

// Every key in the order the file holds it, with its factory value and, where a missing key has
// one of its own, the value it then reads as.
const std::vector<KeyDef>& Keys() {
    using T = TIniPrint;
    using Byte = std::uint8_t;
    // The table is built once, on the first call; SetDefaults, ReadFromIni and CurrentTexts all
    // walk it in this order, so keys are also written in this order.
    static const std::vector<KeyDef> keys = {
        Key(kFonts, "10CPI", &T::Font10CPI, PitchFont{12}),
        Key(kFonts, "12CPI", &T::Font12CPI, PitchFont{9}),
        Key(kFonts, "15CPI", &T::Font15CPI, PitchFont{8}),
        Key(kFonts, "17CPI", &T::Font17CPI, PitchFont{7}),
        Key(kFonts, "20CPI", &T::Font20CPI, PitchFont{6}),
        Key(kFonts, "DefaultFont", &T::DefaultFont, 0),
        Key(kCharPerInch, "10CPI", &T::CharPerInch10CPI, 10.2f),
        Key(kCharPerInch, "12CPI", &T::CharPerInch12CPI, 12.2f),
        Key(kCharPerInch, "15CPI", &T::CharPerInch15CPI, 15.2f),
        Key(kCharPerInch, "17CPI", &T::CharPerInch17CPI, 17.2f),
        Key(kCharPerInch, "20CPI", &T::CharPerInch20CPI, 21.0f),
        Key(kSystem, "AutoStart", &T::AutoStart, true),
        Key(kSystem, "DocT602", &T::DocT602, false),
        Key(kSystem, "PcFand", &T::PcFand, false),
        Key(kSystem, "AutoStartType", &T::AutoStartType, 0),
        Key(kSystem, "LinesPerPageAuto", &T::LinesPerPageAuto, true),
        Key(kSystem, "PrinterName", &T::PrinterName, SystemPrinter{}),
        Key(kSystem, "PDFPrinterName", &T::PDFPrinterName),
        Key(kSystem, "PageOrientation", &T::PageOrientation, 1),
        Key(kSystem, "Delay", &T::Delay, 5.0f),
        Key(kSystem, "SpyTimeout", &T::SpyTimeout, 1000.0f),
        Key(kSystem, "LinesPerInch", &T::LinesPerInch, 6.0f),
        Key(kSystem, "DeltaX", &T::DeltaX, 0.0f),
        Key(kSystem, "DeltaY", &T::DeltaY, 0.0f),
        Key(kSystem, "DeltaXLandscape", &T::DeltaXLandscape, 0.0f),
        Key(kSystem, "DeltaYLandscape", &T::DeltaYLandscape, 0.0f),
        Key(kSystem, "DPIX", &T::DPIX, 300),
        Key(kSystem, "DPIY", &T::DPIY, 300),
        Key(kFonts, "StaticHeight", &T::StaticHeight, true),
        Key(kFonts, "RowSizeByFont", &T::RowSizeByFont, false),
        Key(kLines, "AutoLineSettings", &T::AutoLineSettings, true),
        Key(kLines, "LineWidth", &T::LineWidth, 1),
        Key(kLines, "LineDistanc", &T::LineDistanc, 2),
        Key(kSystem, "RenameFiles", &T::RenameFiles, false),
        Key(kSystem, "AppPriority", &T::AppPriority, 0),
        Key(kSystem, "AltEscape", &T::AltEscape, 0),
        Key(kSystem, "ExternalPrint", &T::ExternalPrint, false),
        Key(kSystem, "IniFontByDoc", &T::IniFontByDoc, false),
        Key(kSystem, "TruncateEmptyLinesAtDocumentEnd", &T::TruncateEmptyLinesAtDocumentEnd, false),
        Key(kSystem, "NoPaths", &T::NoPaths, false),
        Key(kSystem, "PrinterPageFormat", &T::PrinterPageFormat, -1),
        Key(kSystem, "PrinterBin", &T::PrinterBin, -1),
        Key(kSystem, "NotPrintFillChars", &T::NotPrintFillChars, false),
        Key(kSystem, "RespectFontAttribOnFontChange", &T::RespectFontAttribOnFontChange, false),
        Key(kSystem, "DuplexMode", &T::DuplexMode, 0),
        Key(kSystem, "PDFFilePath", &T::PDFFilePath),
        Key(kSystem, "PDFAutoSave", &T::PDFAutoSave),
        Key(kSystem, "OpenAfterSave", &T::OpenAfterSave),
        Key(kSystem, "PDFSendMailAfterSave", &T::PDFSendMailAfterSave, false),
        Key(kSystem, "PDFAutosaveNameType", &T::PDFAutosaveNameType, 0),
        Key(kSystem, "PDFConstFileName", &T::PDFConstFileName, ""),
        Key(kSystem, "PDFFileOrder", &T::PDFFileOrder, 1),
        Key(kSystem, "PDFFileOrderFillZero", &T::PDFFileOrderFillZero, false),
        Key(kSystem, "PDFFileDateFormat", &T::PDFFileDateFormat, ""),
        // Missing, the older key "PDFExistsFileModiName" decides (ReadFromIni).
        Key(kSystem, "PDFExistsFileAction", &T::PDFExistsFileAction, 0).IfMissing(-1),
        Key(kSystem, "ShowPDFAfterSave", &T::ShowPDFAfterSave, false),
        Key(kSystem, "UseInternalPDFViewer", &T::UseInternalPDFViewer, false),
        Key(kSystem, "CheckWebUpdates", &T::CheckWebUpdates, true),
        Key(kSystem, "MapiClient", &T::MapiClient, DefaultMapiClient()).IfMissing(DefaultMapiClient()),
        Key(kSystem, "Mapi32bite", &T::Mapi32bite, false),
        Key(kSystem, "CapturePort", &T::CapturePort),
        Key(kSystem, "CapturePortNumber", &T::CapturePortNumber),
        Key(kSystem, "CaptureCodePage", &T::CaptureCodePage),
        Key(kSystem, "CaptureControlCodeType", &T::CaptureControlCodeType, 0),
        Key(kSystem, "CaptureBuffer", &T::CaptureBuffer),
        Key(kSystem, "CaptureCopies", &T::CaptureCopies, 1),
        Key(kSystem, "CaptureTimeout", &T::CaptureTimeout, 1),
        Key(kSystem, "CapturePortLoadHi", &T::CapturePortLoadHi, false),
        Key(kSystem, "PDFTopSpace", &T::PDFTopSpace, 7.0f),
        Key(kSystem, "PDFLeftSpace", &T::PDFLeftSpace, 5.0f),
        Key(kSystem, "ShowAllFonts", &T::ShowAllFonts),
        Key(kSystem, "ReactiveActiveWindows", &T::ReactiveActiveWindows, true),
        Key(kSystem, "DefaultSignSetting", &T::DefaultSignSetting, ""),
        Key(kSystem, "PDFSignAfterSave", &T::PDFSignAfterSave, false),
        Key(kSystem, "SignIco", &T::SignIco, ""),
        Key(kSystem, "SignFontPostCriptName", &T::SignFontPostCriptName),
        Key(kSystem, "HotKeyPrintOnPDFPrinter", &T::HotKeyPrintOnPDFPrinter, 0),
        Key(kSystem, "HotKeyPrintOnNormalPrinter", &T::HotKeyPrintOnNormalPrinter, 0),
        Key(kSystem, "PDFProtectionType", &T::PDFProtectionType, 0).IfMissing(Byte{0}),
        Key(kSystem, "PDFPassword", &T::PDFPassword, "").IfMissing("").As(Special::Secret),
        Key(kSystem, "PDFPasswordProtected", &T::PDFPasswordProtected),
        Key(kSystem, "MailsBySMTP", &T::MailsBySMTP, false),
        Key(kSystem, "SMTPMail", &T::SMTPMail).IfMissing(""),
        Key(kSystem, "SMTPCopyTo", &T::SMTPCopyTo).IfMissing(""),
        MailKey("SMTPSendSubject", Special::Subject, {}, ""),
        MailKey("SMTPSendBody", Special::Body, {}, ""),
        Key(kSystem, "SMTPServer", &T::SMTPServer).IfMissing(""),
        Key(kSystem, "SMTPUser", &T::SMTPUser).IfMissing("").As(Special::Secret),
        Key(kSystem, "SMTPPassword", &T::SMTPPassword).IfMissing("").As(Special::Secret),
        Key(kSystem, "SMTPPort", &T::SMTPPort).IfMissing(0),
        MailKey("SMTPMailShowConfirmDialog", Special::ShowConfirm, true, true),
        Key(kSystem, "SMTPSSL", &T::SMTPSSL),
        Key(kSystem, "TerminalServer", &T::TerminalServer, false).As(Special::ReadOnly),
    };
    return keys;
}

// These three keys are kept outside the table: they are read with their own fallbacks and written
// only when they differ from the default (or, for the public key, when it is set).
constexpr const char* kPassphraseKey = "SecretPassphrase";
constexpr const char* kUpdateServerKey = "UpdateServer";
constexpr const char* kUpdatePublicKeyKey = "UpdatePublicKey";

// Section and key are joined by a newline, e.g. ("System", "Delay") gives "System\nDelay", so two
// pairs that split the same characters differently stay apart.
std::string BaselineId(const char* section, const char* key) { return std::string(section) + '\n' + key; }

// Writing and the damage check both use this separator, so a float written by this code passes the
// check under the same format settings.
char DecimalSeparator() { return FormatSettings().DecimalSeparator; }

std::string BoolText(bool v) { return v ? "1" : "0"; }

// The text a value of the member's type is written as.
std::string MemberText(const TIniPrint& s, const Member& member) {
    // The last branch covers TShortCut, the only member type left.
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
    // A missing key is never damaged; it simply reads as its default.
    if (!ini.ValueExists(def.section, def.key)) return false;
    const std::string text = ini.ReadString(def.section, def.key, "");
    return std::visit(
        [&](auto m) -> bool {
            using V = std::remove_cvref_t<decltype(std::declval<TIniPrint>().*m)>;
            int i = 0;
            double d = 0;
            // A bool is checked as an integer, so "2" passes while "yes" is damaged.
            if constexpr (std::is_same_v<V, bool> || std::is_same_v<V, int>)
                return !TextToInt(text, i);
            else if constexpr (std::is_same_v<V, std::uint8_t>)
                return !TextToInt(text, i) || i < 0 || i > 255;
            else if constexpr (std::is_same_v<V, float>)
                return !TextToFloat(text, d, DecimalSeparator()) || d < -FLT_MAX || d > FLT_MAX;
            else if constexpr (std::is_same_v<V, TFont>) {
                // The parsed font is thrown away; only whether StringToFont raised matters.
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
    // "C:\PDF" becomes "C:\PDF/"; "out/" and "out\" stay as they are; "" stays "".
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    return path;
}

// Every property is set, so nothing of the previous font survives; the size is set last.
void SetPitchFont(TFont& font, int size) {
    font.Name = "Courier New";
    font.Style = TFontStyles{};
    font.Pitch = TFontPitch::Default;
    font.Color = clBlack;
    font.Charset = EASTEUROPE_CHARSET;
    font.SetSize(size);
}

// The text of a value that is a text (a missing key's value of a string key).
const std::string& TextOf(const Value& value) {
    // A static empty string, so a value that is not text still gives a reference that outlives the
    // call.
    static const std::string none;
    const std::string* text = std::get_if<std::string>(&value);
    return text ? *text : none;
}

// One field from one value, by the field's type and the value's kind.
template <class V, class D>
void AssignFrom(TIniPrint& s, const KeyDef& def, V& field, const D& v) {
    // A pitch font is built whole, and a printer is asked for; a value of the field's own type is
    // copied in.
    if constexpr (std::is_same_v<D, PitchFont> && std::is_same_v<V, TFont>) {
        SetPitchFont(field, v.size);
    } else if constexpr (std::is_same_v<D, SystemPrinter> && std::is_same_v<V, std::string>) {
        // Without a DefaultPrinter callback the field keeps its value.
        if (!s.DefaultPrinter) return;
        std::string name;
        try {
            name = s.DefaultPrinter();
        } catch (...) {
            try {
                // A second failure leaves name empty, so the field keeps its value, just as it
                // does when the system names no printer.
                name = s.DefaultPrinter();  // the printer list refreshed
            } catch (...) {}
        }
        if (!name.empty()) field = name;
    } else if constexpr (std::is_same_v<D, V>) {
        // A missing value given through IfMissing is untyped, so a number of another type is
        // converted, e.g. an int into a float field; bool is excluded on both sides, so a number
        // never turns into a flag or the other way round.
        field = v;
    } else if constexpr (std::is_arithmetic_v<D> && std::is_arithmetic_v<V> && !std::is_same_v<D, bool> &&
                         !std::is_same_v<V, bool>) {
        field = static_cast<V>(v);
    } else if constexpr (!std::is_same_v<D, std::monostate>) {
        // A table pairing no branch accepts raises on first use rather than being silently
        // ignored; monostate falls through and does nothing.
        throw std::logic_error(std::string("no value of this type for the key ") + def.key);
    }
}

template <class V>
void AssignField(TIniPrint& s, const KeyDef& def, V& field, const Value& value) {
    std::visit([&](const auto& v) { AssignFrom(s, def, field, v); }, value);
}

// Gives the key's field the value; none leaves it as it is. The mail-dialog keys go through
// their setters.
void ApplyValue(TIniPrint& s, const KeyDef& def, const Value& value) {
    // This returns before the switch, so a mail key with no factory value (subject, body) is not
    // reset by SetDefaults.
    if (std::holds_alternative<std::monostate>(value)) return;
    switch (def.special) {
    case Special::ShowConfirm:
        // ShowConfirm values must hold a bool; std::get raises otherwise.
        s.SetSMTPShowConfirm(std::get<bool>(value));
        return;
    case Special::Subject:
        s.SetSMTPSendSubject(TextOf(value));
        return;
    case Special::Body:
        s.SetSMTPSendBody(TextOf(value));
        return;
    default:
        break;
    }
    std::visit([&](auto m) { AssignField(s, def, s.*m, value); }, def.member);
}

}  // namespace

// Only these three fields get runtime values here; SetDefaults is not called, so the other members
// keep their in-class initial values.
TIniPrint::TIniPrint()
    : IniFileName(GetIniFileName()), SecretPassphrase(DefaultSecretPassphrase()), UpdateServer(DefaultUpdateServer()) {}

std::filesystem::path TIniPrint::GetIniFileName() { return std::filesystem::path(GetAppDataPath()) / "SPOOLGATE.INI"; }

// This passphrase is used when the file names none; EncryptString and DecryptString also fall back
// to it when SecretPassphrase is empty.
std::string TIniPrint::DefaultSecretPassphrase() { return Utf8ToAnsi("7kd92m418qpw60271/9hrrtfnžůčť=áumc"); }

std::string TIniPrint::DefaultUpdateServer() { return "https://www.haldensoftware.cz/download/spoolgate/"; }

// Keys without a factory value keep whatever they hold; warnings and baselines are not touched.
void TIniPrint::SetDefaults() {
    for (const KeyDef& def : Keys()) ApplyValue(*this, def, def.factory);
    SecretPassphrase = DefaultSecretPassphrase();
    UpdateServer = DefaultUpdateServer();
    UpdatePublicKey.clear();
}

// The record is chosen by address, so plain must be PDFPassword, SMTPUser or SMTPPassword itself;
// any other string gets the SMTP password's record.
const TIniPrint::StoredSecret& TIniPrint::StoredFor(const std::string& plain) const {
    if (&plain == &PDFPassword) return pdfPasswordStored_;
    if (&plain == &SMTPUser) return smtpUserStored_;
    return smtpPasswordStored_;
}

TIniPrint::StoredSecret& TIniPrint::StoredFor(const std::string& plain) {
    // This shares the lookup with the const overload; the object is non-const in this overload.
    return const_cast<StoredSecret&>(std::as_const(*this).StoredFor(plain));
}

void TIniPrint::Warn(std::string text) { Warnings.push_back(std::move(text)); }

void TIniPrint::ReadSecret(const TGIniFile& ini, const char* key, const std::string& ifMissing, std::string& plain,
                           StoredSecret& stored) {
    // The stored text is kept even when it decrypts, so SecretText can compare against it and, for
    // an unreadable one, write it back unchanged.
    stored = StoredSecret{ini.ReadString(kSystem, key, ifMissing), false, {}};
    try {
        plain = DecryptString(stored.stored);
    } catch (const SpoolgateError& e) {
        // The plain value is cleared and marked unreadable, so a later save writes back the stored
        // text instead of an encrypted empty value.
        plain.clear();
        stored.unreadable = true;
        stored.error = Format(Utf8ToAnsi("Klíč [System] %s souboru nastavení [%s] nelze přečíst: %s").c_str(), key,
                              Utf8ToAnsi(ini.FileName().string()), std::string(e.what()));
        Warn(stored.error + Utf8ToAnsi(" (uložená hodnota zůstává v souboru beze změny)"));
    }
}

void TIniPrint::ReadFromIni(const TGIniFile& shared, std::optional<bool> othersMayRead) {
    // What the user keeps as he works with another user's settings file comes from his own file.
    TGIniFile merged({});
    // FileIsOurs is true for an empty name or a file that cannot be stat'd, so those are read on
    // their own.
    const bool personal = !FileIsOurs(shared.FileName());
    if (personal) {
        // merged starts as a copy of the shared file and receives the user's working keys, while
        // shared itself is left as it was read.
        merged = shared;
        // An own file that cannot be read leaves the shared file to serve, with a word why.
        TGIniFile own({});
        try {
            // If the own file fails, own stays empty, so every lookup below finds nothing and the
            // shared values serve.
            own = TGIniFile(OwnWorkingFile());
        } catch (const SpoolgateError& error) {
            Warn(Format(Utf8ToAnsi("%s; platí jen soubor nastavení [%s]").c_str(), std::string(error.Message()),
                        Utf8ToAnsi(shared.FileName().string())));
        }
        for (const char* key : kWorkingKeys) {
            // The section named with links followed is tried first, then the name as given; empty
            // means neither holds the key, and the shared value stays.
            const std::string section = OwnSectionHolding(own, shared.FileName(), key);
            if (section.empty()) continue;
            std::string value = own.ReadString(section, key, "");
            // The higher counter wins, so numbers never go back: own 40 and shared 57 give 57.
            if (std::string_view(key) == "PDFFileOrder")
                value = std::to_string(
                    std::max(OwnPDFFileOrder(own, shared.FileName()), shared.ReadInteger(kSystem, key, 1)));
            merged.WriteString(kSystem, key, value);
        }
    }
    const TGIniFile& ini = personal ? merged : shared;
    // This is read before the secrets in the loop below, because decrypting them uses it.
    SecretPassphrase = ini.ReadString(kSystem, kPassphraseKey, "");
    if (SecretPassphrase.empty()) SecretPassphrase = DefaultSecretPassphrase();
    UpdateServer = ini.ReadString(kSystem, kUpdateServerKey, "");
    if (UpdateServer.empty()) UpdateServer = DefaultUpdateServer();
    UpdatePublicKey = ini.ReadString(kSystem, kUpdatePublicKeyKey, "");

    for (const KeyDef& def : Keys()) {
        switch (def.special) {
        case Special::Secret: {
            std::string& plain = this->*std::get<std::string TIniPrint::*>(def.member);
            ReadSecret(ini, def.key, TextOf(def.missing), plain, StoredFor(plain));
            continue;
        }
        case Special::Subject:
            SetSMTPSendSubject(ini.ReadString(def.section, def.key, TextOf(def.missing)));
            continue;
        case Special::Body: {
            const std::string raw = ini.ReadString(def.section, def.key, TextOf(def.missing));
            SetSMTPSendBody(raw);
            SetSMTPSendBody(IniStrToString(raw));
            continue;
        }
        case Special::ShowConfirm:
            // Checked as the Boolean it is.
            if (IsDamaged(ini, Key(def.section, def.key, &TIniPrint::TerminalServer)))
                Warn(Format(Utf8ToAnsi("Klíč [%s] %s má neplatnou hodnotu \"%s\"; platí výchozí hodnota").c_str(),
                            std::string(def.section), std::string(def.key), ini.ReadString(def.section, def.key, "")));
            SetSMTPShowConfirm(ini.ReadBool(def.section, def.key, std::get<bool>(def.missing)));
            continue;
        case Special::None:
        case Special::ReadOnly:
            break;
        }
        // A key with a value of its own for its absence starts from it; a damaged one keeps it.
        ApplyValue(*this, def, def.missing);
        const bool damaged = IsDamaged(ini, def);
        if (damaged)
            Warn(Format(Utf8ToAnsi("Klíč [%s] %s má neplatnou hodnotu \"%s\"; platí výchozí hodnota").c_str(),
                        std::string(def.section), std::string(def.key), ini.ReadString(def.section, def.key, "")));
        ReadMember(*this, ini, def, damaged);
    }

    PDFFilePath = WithTrailingSeparator(PDFFilePath);
    // A damaged key also keeps its missing value of -1, so an absent or damaged key falls back to
    // the older key: old key true gives 1, otherwise 0.
    if (PDFExistsFileAction == -1) PDFExistsFileAction = ini.ReadBool(kSystem, "PDFExistsFileModiName", false) ? 1 : 0;
    // The counter starts at 1 at the lowest, so 0 or a negative stored number reads as 1.
    if (PDFFileOrder < 1) PDFFileOrder = 1;
    if (AppPriority < 0 || AppPriority > 3) AppPriority = 0;
    // When both are set, StaticHeight wins.
    if (StaticHeight && RowSizeByFont) RowSizeByFont = false;
    TrustNotices.clear();
    // A caller that already knows the answer passes it and skips the check; an empty file name
    // skips withholding.
    if (!shared.FileName().empty() && (othersMayRead ? *othersMayRead : OthersMayRead(shared.FileName())))
        WithholdReadableSecrets(shared.FileName());
    // What was just read becomes the baseline, so an immediate save writes no key that did not
    // change.
    CommitSaved();
}

void TIniPrint::WithholdReadableSecrets(const std::filesystem::path& file) {
    // A password in a file that other users may read is theirs too: it is not used, and stays in
    // the file as it is (the owner removes it or closes the file). It counts as one that cannot be
    // read, so that a PDF meant to be protected with it is not made open.
    const std::string notice = Format(Utf8ToAnsi("Soubor nastavení [%s] mohou číst i jiní uživatelé; uložená hesla "
                                                 "(PDF, SMTP) z něj proto nejsou použita. Vlastník souboru mu nastaví "
                                                 "práva 0600, nebo hesla smaže.")
                                          .c_str(),
                                      Utf8ToAnsi(file.string()));
    bool withheld = false;
    for (std::string* plain : {&PDFPassword, &SMTPUser, &SMTPPassword}) {
        StoredSecret& stored = StoredFor(*plain);
        // Only secrets whose stored text is not blank are withheld; the notice is added once,
        // however many are withheld.
        if (STrim(stored.stored).empty()) continue;
        plain->clear();
        stored.unreadable = true;
        stored.error = notice;
        withheld = true;
    }
    if (withheld) TrustNotices.push_back(notice);
}

std::string TIniPrint::SecretText(const std::string& plain, const StoredSecret& stored) const {
    // An unreadable secret that the user has not replaced is written back exactly as stored; once
    // plain is set, it is encrypted anew.
    if (stored.unreadable && plain.empty()) return stored.stored;
    return EncryptString(plain);
}

// Gives one text for each table key except ReadOnly ones, so TerminalServer is read but never
// written.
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
            // Escaped with StrToIniString, the reverse of the IniStrToString that ReadFromIni
            // applies.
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
    // A default passphrase or update server is never written, so the file holds them only when
    // they were changed.
    if (SecretPassphrase != DefaultSecretPassphrase()) texts.push_back({kSystem, kPassphraseKey, SecretPassphrase});
    if (UpdateServer != DefaultUpdateServer()) texts.push_back({kSystem, kUpdateServerKey, UpdateServer});
    if (!UpdatePublicKey.empty()) texts.push_back({kSystem, kUpdatePublicKeyKey, UpdatePublicKey});
    return texts;
}

void TIniPrint::WriteToIni(TGIniFile& ini) {
    const std::vector<KeyText> texts = CurrentTexts();  // may raise before anything is written
    // A baseline recorded for another file does not count, so saving under a new name writes every
    // key.
    const bool sameFile = baselineFile_ == IniFileName;
    // A password goes only into a file that no other user may read (asked once: the answer may
    // walk the account database).
    const bool anySecret = !PDFPassword.empty() || !SMTPUser.empty() || !SMTPPassword.empty();
    // OthersMayRead is asked only when there is a secret to store.
    const bool othersMayRead = anySecret && !ini.FileName().empty() && OthersMayRead(ini.FileName());
    for (const std::string* plain : {&PDFPassword, &SMTPUser, &SMTPPassword}) {
        if (plain->empty() || !othersMayRead) continue;
        const StoredSecret& stored = StoredFor(*plain);
        const char* key = plain == &PDFPassword ? "PDFPassword" : plain == &SMTPUser ? "SMTPUser" : "SMTPPassword";
        auto it = baseline_.find(BaselineId(kSystem, key));
        // A secret whose text equals what this same file already held is let through; only a new
        // or changed secret is refused.
        if (sameFile && it != baseline_.end() && it->second == SecretText(*plain, stored)) continue;
        throw IoError(Format(Utf8ToAnsi("Heslo nelze uložit: soubor nastavení [%s] mohou číst i jiní uživatelé. "
                                        "Nastavte mu práva 0600, nebo heslo nechte prázdné.")
                                 .c_str(),
                             Utf8ToAnsi(ini.FileName().string())),
                      ini.FileName().string(), EACCES);
    }
    for (const KeyText& t : texts) {
        auto it = baseline_.find(BaselineId(t.section, t.key));
        // A key is skipped only when it is unchanged and the file still holds it, so a key removed
        // on disk since loading is written back.
        if (sameFile && it != baseline_.end() && it->second == t.text && ini.ValueExists(t.section, t.key)) continue;
        ini.WriteString(t.section, t.key, t.text);
    }
    Modified = false;
}

void TIniPrint::CommitSaved() {
    // The baseline is rebuilt from the current values and tied to the current file name.
    baseline_.clear();
    baselineFile_ = IniFileName;
    try {
        // CurrentTexts can raise when encrypting a secret fails; the baseline is then left empty.
        for (KeyText& t : CurrentTexts()) baseline_[BaselineId(t.section, t.key)] = std::move(t.text);
    } catch (const SpoolgateError&) {
        // Without a baseline every key counts as changed and is written.
        baseline_.clear();
    }
}

void TIniPrint::SaveSettings() {
    if (!FileIsOurs(IniFileName)) {
        // Another user's settings file: the keys a program keeps as it works go to the user's own
        // file; any other change is refused as the file's writer refuses it.
        std::vector<KeyText> working;
        bool others = false;
        const bool sameFile = baselineFile_ == IniFileName;
        for (KeyText& t : CurrentTexts()) {
            auto it = baseline_.find(BaselineId(t.section, t.key));
            // Unchanged keys are dropped, so only real changes are sorted into working and other
            // keys.
            if (sameFile && it != baseline_.end() && it->second == t.text) continue;
            const bool isWorking = std::string_view(t.section) == kSystem &&
                                   std::find_if(std::begin(kWorkingKeys), std::end(kWorkingKeys), [&](const char* k) {
                                       return std::string_view(k) == t.key;
                                   }) != std::end(kWorkingKeys);
            if (isWorking)
                working.push_back(std::move(t));
            else
                others = true;
        }
        // The shared file is opened for writing only when some non-working key changed; WriteToIni
        // then applies its own skip and secret rules there.
        if (others) TGIniFile::UpdateLocked(IniFileName, [&](TGIniFile& ini) { WriteToIni(ini); });
        // Changed working keys go to the user's own file, under the section named for the shared
        // file.
        TGIniFile::UpdateLocked(OwnWorkingFile(), [&](TGIniFile& own) {
            for (const KeyText& t : working) own.WriteString(OwnWorkingSection(IniFileName), t.key, t.text);
        });
        Modified = false;
        CommitSaved();
        return;
    }
    TGIniFile::UpdateLocked(IniFileName, [&](TGIniFile& ini) { WriteToIni(ini); });
    CommitSaved();
}

bool TIniPrint::FileIsOurs(const std::filesystem::path& file) {
    struct stat st {};
    // An empty name or a file that cannot be stat'd counts as the user's own, so it is written
    // directly.
    return file.empty() || ::stat(file.c_str(), &st) != 0 || WritesAsOwner(st);
}

std::filesystem::path TIniPrint::OwnFileName() const {
    // This is used for reading the trust list; OwnWorkingFile below is used for writing.
    return OwnFile.empty() ? std::filesystem::path(GetAppDataFolder()) / "Config.ini" : OwnFile;
}

std::filesystem::path TIniPrint::OwnWorkingFile() const {
    if (OwnFile.empty()) return GetAppDataConfigFile();
    std::error_code ignored;  // a folder that cannot be made fails the write, which says so
    // Parent folders are created so a custom own file in a new folder can be written.
    std::filesystem::create_directories(OwnFile.parent_path(), ignored);
    return OwnFile;
}

std::string TIniPrint::OwnWorkingSection(const std::filesystem::path& iniFile) {
    // One section however the file is reached: its name with every link followed.
    std::error_code ec;
    // For example, with /srv/link linking to /data, "/srv/link/SPOOLGATE.INI" gives "Settings
    // /data/SPOOLGATE.INI"; if resolving fails, the lexically normal absolute name is used.
    std::filesystem::path full = std::filesystem::absolute(iniFile, ec);
    if (ec) full = iniFile;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(full, ec);
    return "Settings " + Utf8ToAnsi((ec ? full.lexically_normal() : resolved).string());
}

std::string TIniPrint::OwnWorkingSectionAsGiven(const std::filesystem::path& iniFile) {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(iniFile, ec);
    // The name as given, without following links, finds entries written under the unresolved path.
    return "Settings " + Utf8ToAnsi((ec ? iniFile : full).lexically_normal().string());
}

std::string TIniPrint::OwnSectionHolding(const TGIniFile& own, const std::filesystem::path& iniFile, const char* key) {
    // The resolved name is tried first, so it wins when both sections hold the key.
    for (const std::string& section : {OwnWorkingSection(iniFile), OwnWorkingSectionAsGiven(iniFile)})
        if (own.ValueExists(section, key)) return section;
    return {};
}

int TIniPrint::OwnPDFFileOrder(const TGIniFile& own, const std::filesystem::path& iniFile) {
    // Each section defaults to 1, and the higher one wins.
    return std::max(own.ReadInteger(OwnWorkingSection(iniFile), "PDFFileOrder", 1),
                    own.ReadInteger(OwnWorkingSectionAsGiven(iniFile), "PDFFileOrder", 1));
}

void TIniPrint::StoreWorkingKey(const char* key, const std::string& text) {
    // The key is written at once, to the settings file if it is the user's own, else to the
    // per-file section of the user's own file; the baseline then holds the new text, so a later
    // SaveSettings sees no change.
    if (FileIsOurs(IniFileName))
        TGIniFile::WriteSingleKey(IniFileName, kSystem, key, text);
    else
        TGIniFile::WriteSingleKey(OwnWorkingFile(), OwnWorkingSection(IniFileName), key, text);
    SetBaselineKey(kSystem, key, text);
}

void TIniPrint::SetFontsCharset(int charset) {
    // Only the five pitch fonts change; DefaultFont is left alone.
    for (TFont* f : {&Font10CPI, &Font12CPI, &Font15CPI, &Font17CPI, &Font20CPI}) f->Charset = charset;
}

void TIniPrint::SetSMTPShowConfirm(bool value) {
    // Modified is set only when the value really changes.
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
    // Any answer other than 1 or 2 is ignored; 2 means 32-bit, and the choice is saved at once.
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
    // Once the records are cleared, an empty plain secret is encrypted on the next save instead of
    // having its stored text written back.
    for (StoredSecret* s : {&pdfPasswordStored_, &smtpUserStored_, &smtpPasswordStored_}) *s = StoredSecret{};
}

void TIniPrint::SetBaselineKey(const char* section, const char* key, std::string text) {
    baseline_[BaselineId(section, key)] = std::move(text);
}

int TIniPrint::TakePDFFileOrder(std::string* notStored, int atLeast) {
    // For example, PDFFileOrder 12, atLeast 0 gives 12 as the fallback when nothing can be read.
    int taken = std::max({PDFFileOrder, atLeast, 1});
    const auto take = [&](int onDisk) {
        taken = std::max({onDisk, atLeast, 1});
        // take records the number handed out and returns the next one to store: on disk 57 gives
        // taken 57 and writes "58"; at INT_MAX it writes INT_MAX again.
        return std::to_string(taken < INT_MAX ? taken + 1 : taken);
    };
    std::string why;
    bool stored = false;
    if (FileIsOurs(IniFileName)) {
        try {
            // A number handed out while the file was held locked is not handed out again.
            TGIniFile::UpdateLocked(IniFileName, [&](TGIniFile& ini) {
                ini.WriteString(
                    kSystem, "PDFFileOrder",
                    take(std::max(ini.ReadInteger(kSystem, "PDFFileOrder", PDFFileOrder), pdfFileOrderFloor_)));
            });
            stored = true;
            // After a successful store the file holds past the floor, so the floor is dropped.
            pdfFileOrderFloor_ = 0;
        } catch (const IoError& error) { why = error.Message(); }
    }
    if (!stored) {
        // Where the settings file cannot keep it (another user's file, or one held locked), the
        // user's own file counts on, from the highest number either file or this object knows.
        const int seen = taken;
        try {
            // The shared counter as the file says it now, read as judged: one that is no longer
            // trusted counts nothing.
            int shared = 1;
            try {
                const std::filesystem::path config = OwnFileName();
                const TTrustedFile judged = OpenSettingsFile(IniFileName, config);
                // The counter is read through the descriptor that was judged; any failure leaves
                // 1, so an untrusted file adds nothing.
                shared = TGIniFile(IniFileName, judged.Fd()).ReadInteger(kSystem, "PDFFileOrder", 1);
            } catch (const SpoolgateError&) {}
            const std::string section = OwnWorkingSection(IniFileName);
            TGIniFile::UpdateLocked(OwnWorkingFile(), [&](TGIniFile& own) {
                own.WriteString(section, "PDFFileOrder",
                                take(std::max({OwnPDFFileOrder(own, IniFileName), shared, seen})));
            });
            stored = true;
        } catch (const SpoolgateError& error) {
            // The job goes on; the numbers of this run go on from the highest one seen.
            taken = seen;
            if (why.empty()) why = error.Message();
        }
    }
    if (!why.empty()) {
        // The reason is passed out only on the first failure this object sees.
        if (notStored != nullptr && !pdfFileOrderNotStoredTold_) *notStored = why;
        pdfFileOrderNotStoredTold_ = true;
    }
    PDFFileOrder = taken < INT_MAX ? taken + 1 : taken;
    // The floor rises when nothing was stored, or when only the own file took the number after the
    // shared file failed.
    if (!stored || !why.empty()) pdfFileOrderFloor_ = std::max(pdfFileOrderFloor_, PDFFileOrder);
    // The new counter becomes the baseline, so SaveSettings does not write it again as a change.
    SetBaselineKey(kSystem, "PDFFileOrder", std::to_string(PDFFileOrder));
    return taken;
}

void TIniPrint::SaveShowPDFAfterSave(bool value) {
    StoreWorkingKey("ShowPDFAfterSave", BoolText(value));
    ShowPDFAfterSave = value;
}

void TIniPrint::RememberSection(const std::string& section, std::vector<std::string> entries) {
    sectionBaseline_[section] = std::move(entries);
    // The baseline file is set too, so SectionUnchanged accepts these entries only for this file.
    baselineFile_ = IniFileName;
}

bool TIniPrint::SectionUnchanged(const std::string& section, const std::vector<std::string>& entries) const {
    // Section baselines recorded for another file never count as unchanged.
    if (baselineFile_ != IniFileName) return false;
    auto it = sectionBaseline_.find(section);
    return it != sectionBaseline_.end() && it->second == entries;
}

}  // namespace sg
