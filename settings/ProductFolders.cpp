/*
 * Builds the program's folder and file paths on top of the base folder helpers. The settings-file
 * path and the start-up check both create the per-user data folder, with mode 0700, before it is
 * used.
 */
#include "settings/ProductFolders.h"

#include "base/files/FileOperations.h"
#include "base/files/SessionFolders.h"
#include "base/files/UserFolders.h"
#include "base/process/ProgramInfo.h"

namespace sg {
namespace {

// UserDataFolder is joined directly with the product subpath, so its text must end in "/".
std::string AppDataFolder() { return UserDataFolder() + "Halden Software/Spoolgate/"; }

}  // namespace

std::string GetAppDataPath() { return ProgramFolder(); }

std::string GetAppDataFolder() { return AppDataFolder(); }

std::string GetAppDataConfigFile() {
    CheckAppDataStorage();
    return AppDataFolder() + "Config.ini";
}

std::string SpoolgateTempDirName() { return PrivateSessionFolderName("Spoolgate"); }

std::string GetSpoolgateTempDir() { return PrivateSessionFolder("Spoolgate"); }

std::string GetSpoolgatePDFDir() {
    const std::string dir = UserDocumentsFolder() + "PDF/";
    ForceDirectories(dir);
    return dir;
}

bool CheckAppDataStorage() { return ForceDirectories(AppDataFolder(), 0700); }

}  // namespace sg
