#include "base/files/TSyncBatch.h"

#include "base/files/FileErrors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <set>

namespace sg {

TSyncBatch::~TSyncBatch() { Close(); }

void TSyncBatch::Add(int fd, const std::string& folder) {
    files_.push_back({fd, folder});
    if (OnAdd) OnAdd();
}

void TSyncBatch::Close() noexcept {
    for (const TFile& file : files_) ::close(file.Fd);
    files_.clear();
}

void TSyncBatch::Flush() {
    // Writing starts for all before the first wait, so that one commit carries them all.
    for (const TFile& file : files_) ::sync_file_range(file.Fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    int error = 0;
    std::string failed;
    std::set<std::string> folders;
    for (const TFile& file : files_) {
        if (::fsync(file.Fd) != 0 && errno != EINVAL && error == 0) {
            error = errno;
            failed = file.Folder;
        }
        folders.insert(file.Folder);
    }
    Close();
    for (const std::string& folder : folders) {
        const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) continue;  // the files are synced; the names are the best we can do
        ::fsync(fd);
        ::close(fd);
    }
    if (error != 0) throw detail::FileError("Soubory ve složce [%s] nelze bezpečně uložit na disk", failed, error);
}

}  // namespace sg
