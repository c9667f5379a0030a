#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string_view>

namespace sg {

// Writing a file that belongs to another user, such as the settings file that the users of one
// installation share, so that it stays his, with its mode. A file replaced by a new one (see
// TReplacementFile) would become the writer's, since only root may give a file away; and in a
// folder with the sticky bit another user's file cannot be replaced at all.

// Whether a new file put in the place of the existing file st could keep its owner and group: when
// it is ours and of a group of ours, or when we are root.
bool ReplacementKeepsOwner(const struct stat& st);

// Puts text in place of the file's contents, in the file itself, which keeps its owner, group and
// mode. The caller holds the file's lock (TFileLock) against other writers. A process killed
// meanwhile must leave the old contents or the new, never a mix: what differs is written in one
// write that the kernel does not split (within one page of the file), and a text shorter than the
// old one is first padded with blanks, which read back as nothing. A change that does not fit in
// one page is not written and raises IoError, as does a file we may not write; the file is then
// as it was.
void WriteInPlace(const std::filesystem::path& file, std::string_view text);

}  // namespace sg
