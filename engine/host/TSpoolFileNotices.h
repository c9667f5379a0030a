#pragma once

#include <sys/types.h>
#include <ctime>
#include <map>
#include <set>
#include <string>

namespace sg {

// What the engine already said or asked about spool files that stay for the next pass (every
// report of their jobs, a PDF password not given): said once per file, not on every pass, until
// the file changes (size, time of the last change, inode), it is printed, or Forget is called
// because the settings were loaded again.
class TSpoolFileNotices {
public:
    // Whether the notice was given for the file as it is now.
    bool Given(const std::string& file, const std::string& notice);
    // Marks the notice as given; answers whether it was new.
    bool Give(const std::string& file, const std::string& notice);
    // The file was printed: nothing is remembered for it.
    void Done(const std::string& file) { files_.erase(file); }
    void Forget() { files_.clear(); }

private:
    struct TState {
        off_t size = -1;
        timespec changed{};
        ino_t inode = 0;
        std::set<std::string> notices;
    };
    // The entry for the file, emptied when the file is not the one the notices were about.
    TState& Current(const std::string& file);

    std::map<std::string, TState> files_;
};

}  // namespace sg
