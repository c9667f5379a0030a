#pragma once

#include <cstdint>
#include <string>

namespace sg {

// File attributes with the Windows bit values that the settings and the listing code speak of.
// On Linux they are derived from the file's own state:
//   read-only  the owner may not write the file,
//   hidden     the name starts with "." ("." and ".." themselves are not hidden),
//   directory  a directory (a symbolic link is never one: links are not followed),
//   archive    every entry that is not a directory.
// System and volume-label entries do not exist here.
using TFileAttributes = std::uint32_t;

inline constexpr TFileAttributes faReadOnly = 0x01;
inline constexpr TFileAttributes faHidden = 0x02;
inline constexpr TFileAttributes faSysFile = 0x04;
inline constexpr TFileAttributes faVolumeID = 0x08;
inline constexpr TFileAttributes faDirectory = 0x10;
inline constexpr TFileAttributes faArchive = 0x20;
inline constexpr TFileAttributes faAnyFile = 0x3F;

// Attributes of the entry at path (not following a final symbolic link); false when it is missing.
bool GetFileAttributes(const std::string& path, TFileAttributes& attributes);

// Attributes of a directory entry from its name and lstat mode bits.
TFileAttributes AttributesFromMode(const std::string& name, unsigned mode);

// Makes the file writable for its owner again (clears "read-only"); false when that failed.
bool ClearReadOnly(const std::string& path);

}  // namespace sg
