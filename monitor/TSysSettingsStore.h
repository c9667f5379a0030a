#pragma once

#include "engine/TPrintObject.h"
#include "monitor/TMonitorSettings.h"

#include <string>

namespace sg {

// The monitor's settings from the settings file (SPOOLGATE.INI in the program folder, or the file
// of -I), loaded with every record list into the print engine's settings object; the engine
// borrows the lists kept here.
class TSysSettingsStore : public ISettingsStore {
public:
    // iniFile "" for the default file.
    TSysSettingsStore(TPrintObject& engine, const std::string& iniFile);

    void Load(TMonitorSettings& settings) override;
    void SaveNoPaths() override;

private:
    TPrintObject& engine_;
    TPathList paths_;
    TCodeList codes_;
    TPictureList pictures_;
    TTextList texts_;
    TSigningList signing_;
    TAutoSignPathList autoSign_;
};

}  // namespace sg
