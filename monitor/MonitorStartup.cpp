/*
 * Helpers for the monitor's start and end: the default settings file's name, whether a second
 * instance may run, the texts shown when the monitor will not start, and the sweep of leftover
 * PDFs and half-written files from the temporary folder. DuplicateInstanceAllowed reads the
 * default file only after OpenSettingsFile has judged it, and any failure there counts as no
 * permission.
 */
#include "monitor/MonitorStartup.h"

#include "base/files/FileOperations.h"
#include "base/ini/TGIniFile.h"
#include "base/text/Ansi.h"
#include "engine/FileList.h"
#include "settings/ProductFolders.h"
#include "settings/SettingsTrust.h"

#include <sys/stat.h>

namespace sg {

std::string DefaultIniFile(const std::string& programFolder) { return programFolder + "SPOOLGATE.INI"; }

bool DuplicateInstanceAllowed(const std::string& programFolder) {
    const std::string file = DefaultIniFile(programFolder);
    struct stat st {};
    // With no default settings file on the disk, no second instance is allowed.
    if (::stat(file.c_str(), &st) != 0) return false;
    try {
        // A file that others may change allows nothing.
        const TTrustedFile judged = OpenSettingsFile(file, GetAppDataFolder() + "Config.ini");
        // The ini is read through the descriptor the trust check opened, so the file read is the
        // one that was judged, not whatever the name points to by then.
        const TGIniFile ini(file, judged.Fd());
        // Any value that is not empty allows it, even "0".
        return !ini.ReadString("System", "DuplicateStart", "").empty();
    } catch (const std::exception&) { return false; }
}

std::string AlreadyRunningMessage(const std::string& runningSettingsFile, const std::string& program) {
    std::string text = "Spoolgate již běží";
    if (!runningSettingsFile.empty()) text += " se souborem nastavení " + runningSettingsFile;
    return text + "; tento se nespustil. Běžící monitor ukončí příkaz: " + program + " -U";
}

std::string CannotStartMessage(const std::string& cause) {
    // The fixed texts are UTF-8 literals turned into Windows-1250, while cause is joined as given,
    // so it has to be Windows-1250 already.
    return Utf8ToAnsi("Chyba při startu Spoolgateu") + "\r\n" + cause + "\r\n" +
           Utf8ToAnsi(
               "Bez souboru nastavení Spoolgate nic netiskne, a proto končí. Spusťte ho znovu, až soubor "
               "nastavení půjde přečíst a uložit (nebo parametrem -I zadejte jiný).");
}

int ClearTemporaryPdfs(const std::string& tempFolder) {
    TFileList files;
    BuildFileList(tempFolder, "*.PDF", faAnyFile & ~faDirectory, files, false);
    // The writers' temporary names begin with a dot, which the mask does not match.
    TFileList dotted;
    BuildFileList(tempFolder, ".*.tmp", faAnyFile & ~faDirectory, dotted, false);
    BuildFileList(tempFolder, ".*.~*", faAnyFile & ~faDirectory, dotted, false);
    for (const TFileEntry& entry : dotted) files.push_back(entry);
    int deleted = 0;
    for (const TFileEntry& entry : files) {
        const std::string file = tempFolder + entry.Name;
        struct stat st {};
        // lstat keeps links, folders and devices out of the sweep. A file some process still holds
        // open is left for a later sweep.
        if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || IsFileInUse(file)) continue;
        // A delete that fails is neither counted nor reported, so the result counts only files
        // actually removed.
        if (DeleteFile(file)) ++deleted;
    }
    return deleted;
}

}  // namespace sg
