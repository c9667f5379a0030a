#pragma once

#include "base/files/TFilesAsTheyStand.h"

#include <set>
#include <string>

namespace sg {

// What the engine already said or asked about spool files that stay for the next pass (every
// report of their jobs, a PDF password not given): said once per file, not on every pass, until
// the file changes (device, inode, size, time of the last change), it is printed, or Forget is
// called because the settings were loaded again.
class TSpoolFileNotices {
public:
    // Whether the notice was given for the file as it is now.
    bool Given(const std::string& file, const std::string& notice) const;
    // Marks the notice as given; answers whether it was new.
    bool Give(const std::string& file, const std::string& notice);
    // The file was printed: nothing is remembered for it.
    void Done(const std::string& file) { files_.Forget(file); }
    void Forget() { files_.Clear(); }

private:
    TFilesAsTheyStand<std::set<std::string>> files_;
};

}  // namespace sg
