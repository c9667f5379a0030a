#include "engine/host/TSpoolFileNotices.h"

#include <sys/stat.h>

namespace sg {

TSpoolFileNotices::TState& TSpoolFileNotices::Current(const std::string& file) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0) info = {};
    TState& state = files_[file];
    const bool same = state.size == info.st_size && state.inode == info.st_ino &&
                      state.changed.tv_sec == info.st_mtim.tv_sec && state.changed.tv_nsec == info.st_mtim.tv_nsec;
    if (!same) {
        state.notices.clear();
        state.size = info.st_size;
        state.inode = info.st_ino;
        state.changed = info.st_mtim;
    }
    return state;
}

bool TSpoolFileNotices::Given(const std::string& file, const std::string& notice) {
    return Current(file).notices.count(notice) != 0;
}

bool TSpoolFileNotices::Give(const std::string& file, const std::string& notice) {
    return Current(file).notices.insert(notice).second;
}

}  // namespace sg
