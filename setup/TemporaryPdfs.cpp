/*
 * Collects the matching names and closes the folder before deleting anything. Each file is then
 * checked with lstat, the age test and the in-use test.
 */
#include "setup/TemporaryPdfs.h"

#include "base/files/FileMask.h"
#include "base/files/FileOperations.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace sg {

int DeleteStaleTemporaryPdfs(const std::string& folder, std::time_t now, int maxAge) {
    std::vector<std::string> names;
    {
        const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
        if (!dir) return 0;
        while (const dirent* entry = ::readdir(dir.get()))
            if (MatchesMask(entry->d_name, "*.PDF")) names.emplace_back(entry->d_name);
    }
    int deleted = 0;
    for (const std::string& name : names) {
        const std::string file = folder + name;
        struct stat st {};
        if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        // With the default of a day, a file changed exactly 86400 seconds before now stays, and
        // one changed a second earlier goes.
        if (now - st.st_mtime <= maxAge || IsFileInUse(file)) continue;
        if (DeleteFile(file)) ++deleted;
    }
    return deleted;
}

}  // namespace sg
