#include "settings/ProductFolders.h"

#include "base/FileOperations.h"
#include "base/Format.h"
#include "base/PathNames.h"
#include "base/ProgramInfo.h"
#include "base/UserFolders.h"

#include <unistd.h>

namespace sg {
namespace {

std::string AppDataFolder() { return UserDataFolder() + "Halden Software/Spoolgate/"; }

}  // namespace

std::string GetAppDataPath() { return ProgramFolder(); }

std::string GetAppDataFolder() { return AppDataFolder(); }

std::string GetAppDataConfigFile() {
    CheckAppDataStorage();
    return AppDataFolder() + "Config.ini";
}

std::string SpoolgateTempDirName() {
    const std::string runtime = UserRuntimeFolder();
    if (!runtime.empty()) return runtime + "Spoolgate/";
    return GetTempDir() + Format("Spoolgate-%u/", static_cast<unsigned>(::geteuid()));
}

std::string GetSpoolgateTempDir() { return EnsurePrivateFolder(SpoolgateTempDirName()); }

std::string GetSpoolgatePDFDir() {
    const std::string dir = UserDocumentsFolder() + "PDF/";
    ForceDirectories(dir);
    return dir;
}

bool CheckAppDataStorage() { return ForceDirectories(AppDataFolder(), 0700); }

}  // namespace sg
