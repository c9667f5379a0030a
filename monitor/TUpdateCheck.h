#pragma once

#include "monitor/IUpdateHost.h"
#include "monitor/TVersionInfo.h"

#include <chrono>
#include <functional>
#include <string>

namespace sg {

// The update check: once a day at start (setting CheckWebUpdates) and whenever the user asks, it
// reads the version file VERINFO.TXT from the update server, offers a newer version in the
// question window, downloads the update archive with its detached signature, checks the size the
// version file gives and the signature against the public key, and unpacks the archive into a
// new folder beside the installation (UpdateArchive.h). Everything is fetched over HTTPS into a
// private folder of the product's temporary folder, which is removed at the end whatever
// happened. Runs on the caller's thread and lets the host's events run while it waits.
class TUpdateCheck {
public:
    struct TOptions {
        // The settings CheckWebUpdates, UpdateServer (the server's folder, Windows-1250) and
        // UpdatePublicKey ("" for the key built into the program).
        bool CheckWebUpdates = true;
        std::string UpdateServer;
        std::string UpdatePublicKey;

        std::string InstalledVersion;
        std::string ProgramFolder;  // ending in "/"
        // The per-user folder of the state file SPOOLGATE.UPD (ending in "/").
        std::string StateFolder;
        // Where the private download folder is made (ending in "/").
        std::string TempFolder;
        // Trusted certificates of the server; "" for the system's store.
        std::string CaFile;
        long ConnectTimeoutMs = 5000;
        long StallTimeoutMs = 10000;
        // Today's date (the system clock's unless set).
        std::function<std::chrono::year_month_day()> Today;
    };

    static constexpr const char* kStateFileName = "SPOOLGATE.UPD";
    static constexpr const char* kVersionFileName = "VERINFO.TXT";
    static constexpr const char* kArchiveName = "spoolgate.tar.gz";
    static constexpr const char* kSignatureSuffix = ".sig";
    // The largest version file read; anything larger is no version file.
    static constexpr std::int64_t kMaxVersionFile = 64 * 1024;

    TUpdateCheck(IUpdateHost& host, TOptions options);

    // The check; manual when the user asked for it. The automatic check runs only with
    // CheckWebUpdates and only on a day it has not run yet; only a manual check reports that
    // there is nothing to do. True when an installer was started and the program must end so
    // that it can replace it: never on Linux, where an update is unpacked beside the
    // installation. A check asked for while one runs returns at once.
    bool CheckForUpdate(bool manual);

    // Where the last accepted update was unpacked ("" when none).
    const std::string& UnpackedFolder() const { return unpackedFolder_; }
    // The server address of a file of the update folder (UTF-8).
    std::string FileUrl(const std::string& name) const;

private:
    bool DueToday(bool manual);
    bool Run(bool manual, const std::string& folder);
    void Download(const TVersionInfo& info, const std::string& folder);

    IUpdateHost& host_;
    TOptions options_;
    bool running_ = false;
    std::string unpackedFolder_;
};

}  // namespace sg
