#include "monitor/SpoolFileCheck.h"

#include "base/FileOperations.h"

#include <sys/stat.h>

namespace sg {

TSpoolCheck TSpoolFileCheck::Check(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return {TSpoolReadiness::Gone, 0};
    if (!S_ISREG(st.st_mode)) return {TSpoolReadiness::Refused, 0};
    if (!CanOpenFileExclusive(path)) {
        // Gone in the meantime, or held open: a writer's close raises a change of its own.
        return {::lstat(path.c_str(), &st) == 0 ? TSpoolReadiness::NotYet : TSpoolReadiness::Gone, 0};
    }
    return {TSpoolReadiness::Ready, 0};
}

}  // namespace sg
