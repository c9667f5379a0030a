#include "settings/TSettingsDocument.h"

#include "base/Format.h"
#include "base/files/FileTrust.h"
#include "base/ini/TGIniFile.h"
#include "base/text/Ansi.h"
#include "settings/CodeTable.h"
#include "settings/FactoryCodes.h"
#include "settings/ProductFolders.h"
#include "settings/SettingsLists.h"

#include <system_error>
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
    const TGIniFile ini(settings.IniFileName);
    std::vector<std::string>& warnings = settings.Warnings;

    std::error_code error;
    if (std::filesystem::file_size(settings.IniFileName, error) > 0 && !error && !ini.SectionExists("System"))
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
    settings.ReadFromIni(ini);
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
    if (OthersMayChange(settings.IniFileName)) {
        // As ssh treats a key file that others may write: what acts for the user is not taken from
        // it; the rest serves.
        const char* text = options.ForEditing
                               ? "Soubor nastavení [%s] mohou měnit i jiní uživatelé než jeho vlastník; programy "
                                 "podle něj proto nepodepisují, neodesílají maily a nespouštějí programy. Nastavte "
                                 "mu práva 0644 (nebo 0640 se skupinou) a složce práva, která jiným zápis nedovolí."
                               : "Soubor nastavení [%s] mohou měnit i jiní uživatelé než jeho vlastník; podepisování, "
                                 "automatické podepisování, maily a spouštění programů podle něj proto neplatí.";
        settings.TrustNotices.push_back(Format(Utf8ToAnsi(text).c_str(), ShownName(settings)));
        if (!options.ForEditing) {
            settings.WithholdActingSettings();
            if (chosen.Signing) doc.SigningList.clear();
            if (chosen.AutoSignPaths) doc.AutoSignPathList.clear();
        }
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

    TGIniFile::UpdateLocked(settings.IniFileName, [&](TGIniFile& ini) {
        for (const Pending& p : lists)
            if (!settings.SectionUnchanged(p.section, p.entries)) WriteSectionEntries(ini, p.section, p.entries);
        settings.WriteToIni(ini);
    });
    for (Pending& p : lists) settings.RememberSection(p.section, std::move(p.entries));
    settings.CommitSaved();
}

}  // namespace sg
