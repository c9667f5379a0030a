#pragma once

#include "monitor/MonitorSettings.h"

#include <memory>
#include <string>

namespace sg {

// The monitor's settings from the settings file (SPOOLGATE.INI in the program folder, or the file
// of -I), loaded with every record list through the settings model.
class TSysSettingsStore : public ISettingsStore {
public:
    // iniFile "" for the default file.
    explicit TSysSettingsStore(std::string iniFile);
    ~TSysSettingsStore() override;

    void Load(TMonitorSettings& settings) override;
    void SaveNoPaths() override;

private:
    struct TImpl;
    std::unique_ptr<TImpl> impl_;
};

}  // namespace sg
