#include "monitor/TSysSettingsStore.h"

#include "settings/SysSettings.h"

namespace sg {

TSysSettingsStore::TSysSettingsStore(TPrintObject& engine, const std::string& iniFile) : engine_(engine) {
    engine_.Ini.SetDefaults();
    if (!iniFile.empty()) engine_.Ini.IniFileName = iniFile;
    engine_.CodeList = &codes_;
    engine_.PictureList = &pictures_;
    engine_.TextList = &texts_;
    engine_.SigningList = &signing_;
    engine_.AutoSignPathList = &autoSign_;
}

void TSysSettingsStore::Load(TMonitorSettings& out) {
    // With the capture folder, and the codes in descending order (longer codes first).
    LoadSysSettings(&paths_, &codes_, &pictures_, &texts_, &signing_, &autoSign_, engine_.Ini, true, -1);
    const TIniPrint& ini = engine_.Ini;
    out.Paths = paths_;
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
    engine_.Ini.AutoStart = false;
    engine_.Ini.NoPaths = true;
    SaveSysSettings(&paths_, &codes_, &pictures_, &texts_, &signing_, &autoSign_, engine_.Ini);
}

}  // namespace sg
