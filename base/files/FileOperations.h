#pragma once

#include <cstdint>
#include <string>

namespace sg {

// Copying, deleting and probing files. Paths are file-system names (UTF-8 bytes).

// Creates path and every missing folder above it with the given mode (less the umask); true when
// path is a folder afterwards. Links on the way are followed only when they may be trusted
// (TrustedLinks.h): nothing is made through a link that another user planted.
bool ForceDirectories(const std::string& path, unsigned mode = 0777);

// Copies source onto target, replacing it; a target that is a folder receives the file under the
// source's name. A read-only target is made writable first. The copy is written beside the
// target and renamed into place, so a failed copy leaves the old target as it was. False on any
// failure.
bool CopyFile(const std::string& source, const std::string& target);

// Deletes the file (a symbolic link itself, never its target); when that fails and the file is
// read-only or hidden, clears read-only and tries once more. The result of the last attempt.
bool DeleteFile(const std::string& file);

// Deletes the entries of dir that match mask (";"-separated masks allowed, case ignored), clearing
// matching sub-folders the same way; with removeFolders, every folder that ends up cleared is
// removed, dir included. Symbolic links are deleted as links, never followed. False when dir is
// missing or anything could not be deleted.
bool ClearDir(const std::string& dir, bool removeFolders, const std::string& mask);

// The size of the file; IoError when it is missing or cannot be examined.
std::int64_t GetSizeOfFile(const std::string& file);

// False for a missing file. True when the file cannot be opened for reading and writing, or when
// anyone else has it open (another process, or another descriptor of ours): a kernel lease shows
// that where the file system offers leases, else an advisory lock held by a cooperating writer.
bool IsFileInUse(const std::string& file);

// True when the file can be opened for reading and nobody else has it open (same test as above).
// Never raises.
bool CanOpenFileExclusive(const std::string& file);

}  // namespace sg
