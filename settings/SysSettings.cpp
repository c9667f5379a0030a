/*
 * Loads and saves the list sections and the scalar settings of one settings file, through a
 * TIniPrint that carries the file name, the warnings and the baselines of what the file held.
 * LoadSysSettings reads each list it is given, then the scalar keys, then records each list's
 * entries as that section's baseline with RememberSection. SaveSysSettings builds the entries of
 * each given list before taking the lock, then, inside one UpdateLocked call, writes only the
 * sections that SectionUnchanged reports as different, plus the scalar keys through WriteToIni.
 * Only after a successful write does it make the saved entries the new baselines. A save on an
 * object that never loaded this file has no baselines, so every given section is written.
 */
#include "settings/SysSettings.h"

#include "base/Ansi.h"
#include "base/Format.h"
#include "base/TGIniFile.h"
#include "settings/CodeTable.h"
#include "settings/FactoryCodes.h"
#include "settings/ProductFolders.h"
#include "settings/SettingsLists.h"

#include <system_error>

namespace sg {
namespace {

std::string ShownName(const TIniPrint& settings) { return Utf8ToAnsi(settings.IniFileName.string()); }

}  // namespace

void LoadSysSettings(TPathList* paths, TCodeList* codes, TPictureList* pictures, TTextList* texts,
                     TSigningList* signing, TAutoSignPathList* autoSign, TIniPrint& settings, bool captureEntry,
                     int codeSortOrder) {
    // Cleared first, so the warnings list only the damage found by this load.
    settings.Warnings.clear();
    const TGIniFile ini(settings.IniFileName);
    std::vector<std::string>& warnings = settings.Warnings;

    std::error_code error;
    // On failure file_size returns (uintmax_t)-1, which is above 0, so the !error test is what
    // keeps a missing file from warning; an empty file (size 0) gives no warning either.
    if (std::filesystem::file_size(settings.IniFileName, error) > 0 && !error && !ini.SectionExists("System"))
        warnings.push_back(
            Format(Utf8ToAnsi("Soubor nastavení %s nemá sekci [System]; nastavení mají výchozí hodnoty").c_str(),
                   ShownName(settings)));

    bool factoryCodes = false;
    if (codes) {
        ReadCodesFromIni(*codes, ini, &warnings);
        // True when the file gave no code rows at all, which is the case the factory table fills.
        factoryCodes = codes->empty();
        if (factoryCodes) DefaultPrintCodes(*codes, codeSortOrder > 0);
    }
    if (paths) ReadPathsFromIni(*paths, ini, &warnings);
    if (pictures) ReadPicturesFromIni(*pictures, ini, &warnings);
    if (texts) ReadTextsFromIni(*texts, ini, &warnings);
    if (signing) ReadSigningFromIni(*signing, ini, &warnings);
    if (autoSign) ReadAutoSignPathFromIni(*autoSign, ini, &warnings);
    settings.ReadFromIni(ini);
    if (codes) ChceckSpecCodes(*codes);
    // This has to come after ReadFromIni, because CapturePort and the capture code page, type and
    // copies are scalar keys read there; Status 1 puts the entry in as active.
    if (captureEntry && paths && settings.CapturePort) {
        TPathRec capture;
        capture.Path = Utf8ToAnsi(GetAppDataPath() + "CAPTURE/");
        capture.FileSpec = "*.TXT";
        capture.CodePage = settings.CaptureCodePage;
        capture.Status = 1;
        capture.ControlCodeType = settings.CaptureControlCodeType;
        capture.Copies = settings.CaptureCopies;
        paths->push_back(std::move(capture));
    }
    // Sorting is done last, so the factory rows and the capture-independent code additions are
    // sorted together with the stored rows.
    if (codes && codeSortOrder != 0) SortprintCodes(*codes, codeSortOrder > 0);

    // What the lists are now counts as what the file holds, so a save leaves them alone unless
    // they change; only a factory table is new, and the next save stores it.
    if (codes) settings.RememberSection(CodesSection, factoryCodes ? std::vector<std::string>() : CodeEntries(*codes));
    if (paths) settings.RememberSection(PathsSection, PathEntries(*paths));
    if (pictures) settings.RememberSection(PicturesSection, PictureEntries(*pictures));
    if (texts) settings.RememberSection(TextsSection, TextEntries(*texts));
    if (signing) settings.RememberSection(SigningSection, SigningEntries(*signing));
    if (autoSign) settings.RememberSection(AutoSignPathSection, AutoSignPathEntries(*autoSign));
}

void SaveSysSettings(const TPathList* paths, const TCodeList* codes, const TPictureList* pictures,
                     const TTextList* texts, const TSigningList* signing, const TAutoSignPathList* autoSign,
                     TIniPrint& settings) {
    struct Pending {
        const char* section;
        std::vector<std::string> entries;
    };
    std::vector<Pending> lists;
    if (codes) lists.push_back({CodesSection, CodeEntries(*codes)});
    if (paths) lists.push_back({PathsSection, PathEntries(*paths)});
    if (pictures) lists.push_back({PicturesSection, PictureEntries(*pictures)});
    if (texts) lists.push_back({TextsSection, TextEntries(*texts)});
    if (signing) lists.push_back({SigningSection, SigningEntries(*signing)});
    if (autoSign) lists.push_back({AutoSignPathSection, AutoSignPathEntries(*autoSign)});
    // This is set before the write, so WriteToIni sees the cleared flag and stores it.
    if (paths && !paths->empty()) settings.NoPaths = false;

    // Everything in the lambda runs while the file is held locked; the entries were built before,
    // so an exception from building them never touches the file.
    TGIniFile::UpdateLocked(settings.IniFileName, [&](TGIniFile& ini) {
        for (const Pending& p : lists)
            if (!settings.SectionUnchanged(p.section, p.entries)) WriteSectionEntries(ini, p.section, p.entries);
        settings.WriteToIni(ini);
    });
    // This is reached only when UpdateLocked returned; if the write raised, the old baselines stay
    // and the next save tries the same sections again.
    for (Pending& p : lists) settings.RememberSection(p.section, std::move(p.entries));
    settings.CommitSaved();
}

}  // namespace sg
