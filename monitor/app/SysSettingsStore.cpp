#include "monitor/app/SysSettingsStore.h"

#include "base/Ansi.h"
#include "base/Exception.h"

#if __has_include("engine/SysSettings.h")
#define SG_HAVE_SETTINGS_MODEL 1
#include "engine/SysSettings.h"
#else
#define SG_HAVE_SETTINGS_MODEL 0
#endif

namespace sg {

#if SG_HAVE_SETTINGS_MODEL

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
    impl_->settings.SetDefaults();
    if (!iniFile.empty()) impl_->settings.IniFileName = iniFile;
}

TSysSettingsStore::~TSysSettingsStore() = default;

void TSysSettingsStore::Load(TMonitorSettings& out) {
    TImpl& s = *impl_;
    LoadSysSettings(&s.paths, &s.codes, &s.pictures, &s.texts, &s.signing, &s.autoSign, s.settings, true, -1);
    const TIniPrint& ini = s.settings;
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
    SaveSysSettings(&s.paths, &s.codes, &s.pictures, &s.texts, &s.signing, &s.autoSign, s.settings);
}

#else

struct TSysSettingsStore::TImpl {};

TSysSettingsStore::TSysSettingsStore(std::string) {}
TSysSettingsStore::~TSysSettingsStore() = default;

void TSysSettingsStore::Load(TMonitorSettings&) {
    throw Exception(Utf8ToAnsi("Model nastavení není k dispozici."));
}

void TSysSettingsStore::SaveNoPaths() {}

#endif

}  // namespace sg
