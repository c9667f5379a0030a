/*
 * Writes the data to a TReplacementFile and commits it, replacing the file's contents in one step.
 */
#include "base/files/AtomicFile.h"

#include "base/files/TReplacementFile.h"

namespace sg {

void WriteFileAtomically(const std::filesystem::path& file, std::string_view data, mode_t mode) {
    TReplacementFile out(file.string(), mode);
    out.Write(data);
    out.Commit();
}

}  // namespace sg
