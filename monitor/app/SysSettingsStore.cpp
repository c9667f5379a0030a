/*
 * Adapts the settings model to ISettingsStore. TImpl keeps the INI settings and every record list.
 * Load fills them from the file and copies the monitor's subset into TMonitorSettings. SaveNoPaths
 * writes them all back with two flags changed.
 */
#include "monitor/app/SysSettingsStore.h"

#include "engine/SysSettings.h"

namespace sg {

struct TSysSettingsStore::TImpl {
    TIniPrint settings;
    TPathList paths;
    TCodeList codes;
    TPictureList pictures;
    TTextList texts;
    TSigningList signing;
    TAutoSignPathList autoSign;
};

TSysSettingsStore::TSysSettingsStore(std::string iniFile) : impl_(std::make_unique<TImpl>()) {
    // Defaults come first, so the file name set next survives them; an empty iniFile keeps the
    // default file name.
    impl_->settings.SetDefaults();
    if (!iniFile.empty()) impl_->settings.IniFileName = iniFile;
}

TSysSettingsStore::~TSysSettingsStore() = default;

void TSysSettingsStore::Load(TMonitorSettings& out) {
    TImpl& s = *impl_;
    LoadSysSettings(&s.paths, &s.codes, &s.pictures, &s.texts, &s.signing, &s.autoSign, s.settings, true, -1);
    const TIniPrint& ini = s.settings;
    // Only the fields the monitor uses are copied; the code, picture, text and signing lists stay
    // inside TImpl.
    out.Paths = s.paths;
    out.Delay = ini.Delay;
    out.ExternalPrint = ini.ExternalPrint;
    out.PrinterName = ini.PrinterName;
    out.PrinterPageFormat = ini.PrinterPageFormat;
    out.PrinterBin = ini.PrinterBin;
    out.PageOrientation = ini.PageOrientation;
    out.AppPriority = ini.AppPriority;
    out.RenameFiles = ini.RenameFiles;
    out.NoPaths = ini.NoPaths;
    out.AutoStart = ini.AutoStart;
    out.ReactiveActiveWindows = ini.ReactiveActiveWindows;
}

void TSysSettingsStore::SaveNoPaths() {
    TImpl& s = *impl_;
    s.settings.AutoStart = false;
    s.settings.NoPaths = true;
    // The settings and the lists kept since the last Load are saved together, with AutoStart off
    // and NoPaths on.
    SaveSysSettings(&s.paths, &s.codes, &s.pictures, &s.texts, &s.signing, &s.autoSign, s.settings);
}

}  // namespace sg
