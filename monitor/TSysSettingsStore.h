#pragma once

#include "engine/TPrintObject.h"
#include "monitor/TMonitorSettings.h"
#include "settings/TSettingsDocument.h"

#include <functional>
#include <string>

namespace sg {

// The monitor's settings document (SPOOLGATE.INI in the program folder, or the file of -I), loaded
// with every record list; the print engine borrows the document's lists and gets a copy of its
// scalar settings at each load. A settings file that someone besides the user, root and the
// owners she trusts may change is not used at all: the monitor then has no folders and no lists,
// and its one error says why.
class TSysSettingsStore : public ISettingsStore {
public:
    // iniFile "" for the default file.
    TSysSettingsStore(TPrintObject& engine, const std::string& iniFile);

    void Load(TMonitorSettings& settings) override;
    void SaveNoPaths() override;

    // After every load, for those who keep state that new settings end (the auto-sign pass).
    std::function<void()> OnLoaded;

private:
    // The settings a file that is not used gives: none of it, and the reason as the one error.
    void Refuse(TMonitorSettings& out, const std::string& why);

    TPrintObject& engine_;
    TSettingsDocument document_;
    std::function<std::string()> defaultPrinter_;  // the system's default printer
    bool refused_ = false;                         // the last load found a file that others may change
};

}  // namespace sg
