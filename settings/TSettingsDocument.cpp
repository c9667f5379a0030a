#include "settings/TSettingsDocument.h"

#include "base/Format.h"
#include "base/ini/TGIniFile.h"
#include "base/text/Ansi.h"
#include "base/trust/FileTrust.h"
#include "base/trust/UntrustedFileError.h"
#include "settings/CodeTable.h"
#include "settings/FactoryCodes.h"
#include "settings/ProductFolders.h"
#include "settings/SettingsLists.h"
#include "settings/SettingsTrust.h"

#include <optional>
#include <type_traits>
#include <utility>

namespace sg {
namespace {

std::string ShownName(const TIniPrint& settings) { return Utf8ToAnsi(settings.IniFileName.string()); }

// Calls visit(section, list, reader, entries) for each chosen list, in the order the lists are
// read and written.
template <typename Document, typename Visit>
void ForEachList(Document& doc, const TSettingsLists& chosen, Visit&& visit) {
    if (chosen.Codes) visit(CodesSection, doc.CodeList, &ReadCodesFromIni, &CodeEntries);
    if (chosen.Paths) visit(PathsSection, doc.PathList, &ReadPathsFromIni, &PathEntries);
    if (chosen.Pictures) visit(PicturesSection, doc.PictureList, &ReadPicturesFromIni, &PictureEntries);
    if (chosen.Texts) visit(TextsSection, doc.TextList, &ReadTextsFromIni, &TextEntries);
    if (chosen.Signing) visit(SigningSection, doc.SigningList, &ReadSigningFromIni, &SigningEntries);
    if (chosen.AutoSignPaths)
        visit(AutoSignPathSection, doc.AutoSignPathList, &ReadAutoSignPathFromIni, &AutoSignPathEntries);
}

template <typename List>
constexpr bool IsCodeList(const List&) {
    return std::is_same_v<List, TCodeList>;
}

}  // namespace

void LoadSysSettings(TSettingsDocument& doc, const TSettingsLoadOptions& options) {
    TIniPrint& settings = doc.Ini;
    const TSettingsLists& chosen = options.Lists;
    settings.Warnings.clear();
    // Trusted whole or not at all, and read from the file as judged.
    const std::filesystem::path config = settings.OwnFileName();
    const TTrustedFile judged = JudgeSettingsFile(settings.IniFileName, config);
    std::string distrust;
    if (!judged.Trusted()) {
        distrust = DistrustText(settings.IniFileName, judged, config);
        // Only the setup program of its owner (or root's), who can mend it, opens it; nothing of
        // it serves anyone else.
        if (!options.ForEditing || !WritesAsOwner(judged.Stat()))
            throw UntrustedFileError(distrust, settings.IniFileName.string());
    }
    const TGIniFile ini(settings.IniFileName, judged.Fd());
    std::vector<std::string>& warnings = settings.Warnings;

    if (!judged.Missing() && judged.Stat().st_size > 0 && !ini.SectionExists("System"))
        warnings.push_back(
            Format(Utf8ToAnsi("Soubor nastavení %s nemá sekci [System]; nastavení mají výchozí hodnoty").c_str(),
                   ShownName(settings)));

    bool factoryCodes = false;
    ForEachList(doc, chosen, [&](const char*, auto& list, auto read, auto) {
        read(list, ini, &warnings);
        if (IsCodeList(list) && list.empty()) {
            factoryCodes = true;
            DefaultPrintCodes(doc.CodeList, options.CodeSortOrder > 0);
        }
    });
    settings.ReadFromIni(ini, judged.OthersMayRead());
    if (chosen.Codes) ChceckSpecCodes(doc.CodeList);
    if (options.CaptureEntry && chosen.Paths && settings.CapturePort) {
        TPathRec capture;
        capture.Path = Utf8ToAnsi(GetAppDataPath() + "CAPTURE/");
        capture.FileSpec = "*.TXT";
        capture.CodePage = settings.CaptureCodePage;
        capture.Status = 1;
        capture.ControlCodeType = settings.CaptureControlCodeType;
        capture.Copies = settings.CaptureCopies;
        doc.PathList.push_back(std::move(capture));
    }
    if (chosen.Codes && options.CodeSortOrder != 0) SortprintCodes(doc.CodeList, options.CodeSortOrder > 0);
    if (!distrust.empty()) {
        if (SaveMendsFile(judged))
            distrust += Utf8ToAnsi(" Po uložení zde bude mít soubor práva, která jiným zápis nedovolí.");
        settings.TrustNotices.push_back(std::move(distrust));
    }

    // What the lists are now counts as what the file holds, so a save leaves them alone unless
    // they change; only a factory table is new, and the next save stores it.
    ForEachList(doc, chosen, [&](const char* section, const auto& list, auto, auto entries) {
        const bool isNew = IsCodeList(list) && factoryCodes;
        settings.RememberSection(section, isNew ? std::vector<std::string>() : entries(list));
    });
}

void SaveSysSettings(TSettingsDocument& doc, const TSettingsSaveOptions& options) {
    TIniPrint& settings = doc.Ini;
    struct Pending {
        const char* section;
        std::vector<std::string> entries;
    };
    std::vector<Pending> lists;
    ForEachList(std::as_const(doc), options.Lists, [&](const char* section, const auto& list, auto, auto entries) {
        lists.push_back({section, entries(list)});
    });
    if (options.Lists.Paths && !doc.PathList.empty()) settings.NoPaths = false;

    // A file that others may write by its mode, group or ACL gets rights that let its owner alone
    // write it.
    std::optional<mode_t> mode;
    try {
        const TTrustedFile judged = JudgeSettingsFile(settings.IniFileName, settings.OwnFileName());
        if (SaveMendsFile(judged)) mode = SafeMode(judged);
    } catch (const IoError&) {
        // One that cannot be opened cannot be written either: the save says why.
    }
    TGIniFile::UpdateLocked(
        settings.IniFileName,
        [&](TGIniFile& ini) {
            for (const Pending& p : lists)
                if (!settings.SectionUnchanged(p.section, p.entries)) WriteSectionEntries(ini, p.section, p.entries);
            settings.WriteToIni(ini);
        },
        mode);
    for (Pending& p : lists) settings.RememberSection(p.section, std::move(p.entries));
    settings.CommitSaved();
}

}  // namespace sg
