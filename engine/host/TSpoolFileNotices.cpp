/*
 * Keeps a set of notices per file; Given only looks up, while Give creates the file's set when
 * missing.
 */
#include "engine/host/TSpoolFileNotices.h"

namespace sg {

bool TSpoolFileNotices::Given(const std::string& file, const std::string& notice) const {
    const std::set<std::string>* given = files_.Find(file);
    return given != nullptr && given->count(notice) != 0;
}

bool TSpoolFileNotices::Give(const std::string& file, const std::string& notice) {
    return files_.Keep(file).insert(notice).second;
}

}  // namespace sg
