#pragma once

#include "base/files/TFileIdentity.h"

#include <cstddef>
#include <string>

namespace sg {

// Reading a spool file for a job. The file is opened without following a symbolic link and must
// be a regular file; it is only ever read, never rewritten, so that copies and retries see the
// same bytes.

// Spool files larger than this are refused: DOS reports are kilobytes to megabytes.
inline constexpr std::size_t MaxSpoolFileSize = std::size_t{1} << 30;

// The whole file. IoError when it is missing, is a symbolic link, a folder or another special
// file, or cannot be read; FormatError when it is larger than MaxSpoolFileSize. With an expected
// identity, the file opened must be that file (device and inode): IoError (SpoolFileReplacedText)
// when the name leads to another one now, such as through a link swapped in on the way. The
// messages name the file in its letters, a name that is not UTF-8 read in nameCodePage (the DOS
// code page of its folder), its control characters escaped (see ShownFileName).
std::string ReadSpoolFile(const std::string& fileName, const TFileIdentity& expected = {}, int nameCodePage = 852);

// Why a spool file whose name no longer leads to the file that was checked is not printed.
std::string SpoolFileReplacedText(const std::string& fileName, int nameCodePage = 852);

}  // namespace sg
