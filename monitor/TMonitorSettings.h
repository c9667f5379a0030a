#pragma once

#include "settings/TPathRec.h"

#include <string>
#include <vector>

namespace sg {

// The settings the monitor itself acts on, taken from the settings file at each load. The print
// engine keeps the full settings object; the monitor only needs these.
struct TMonitorSettings {
    // The settings file these came from (a file-system name): Jobfeed prints with the same one.
    std::string IniFile;
    TPathList Paths;
    float Delay = 5;  // seconds between two passes; 0 leaves the periodic pass off
    // Milliseconds a spool file must stay quiet when nobody can tell whether its writer is done
    // (another user's file the watch did not see written).
    float SpyTimeout = 1000;
    bool ExternalPrint = false;
    std::string PrinterName;  // Windows-1250 text
    int PrinterPageFormat = 0;
    int PrinterBin = 0;
    int PageOrientation = 0;
    int AppPriority = 0;  // 0 normal, 1 high, 2 highest
    bool RenameFiles = false;
    bool NoPaths = false;
    bool AutoStart = false;
    bool ReactiveActiveWindows = false;
    // The update check (TUpdateCheck::TOptions); off until a settings file (whose default is on)
    // says otherwise.
    bool CheckWebUpdates = false;
    std::string UpdateServer;     // Windows-1250 text
    std::string UpdatePublicKey;  // "" for the key built into the program
    // The folders the programs write documents and settings into (file-system names): the PDF
    // folder, the folder of the settings file, the auto-sign folders and their targets.
    std::vector<std::string> OutputFolders;
    // Stored secrets that could not be read (each naming its key), and what the settings file
    // is not trusted with (TIniPrint::TrustNotices), to be shown.
    std::vector<std::string> DecryptionErrors;
};

// Where the monitor's settings come from and go to.
class ISettingsStore {
public:
    virtual ~ISettingsStore() = default;
    // Loads every setting and list (the engine's too) and hands the monitor its part. Raises
    // sg::SpoolgateError when the settings cannot be read.
    virtual void Load(TMonitorSettings& settings) = 0;
    // The first-run answer "no folders": AutoStart off and NoPaths on, saved to the file.
    virtual void SaveNoPaths() = 0;
};

}  // namespace sg
