#pragma once

#include "base/UniqueFd.h"

#include <string>

namespace sg {

// Opening the files the programs read as input: settings files, print data, PDFs to sign,
// passwords, certificates, pictures. Such a name may stand for a FIFO or a device, whose open or
// read would wait for ever (or act on the device): it is opened without waiting (O_NONBLOCK,
// cleared once it is open, and never as a controlling terminal) and refused unless it is a regular
// file. Paths are file-system names (UTF-8 bytes); flags adds open flags (O_NOFOLLOW).

// The open file; invalid when it cannot be opened (errno says why) or is no regular file (errno
// EISDIR for a folder, else EINVAL).
detail::UniqueFd OpenInputFile(const std::string& file, int flags = 0);

// The whole file read that way into data; false when it cannot be opened or read, or is no
// regular file.
bool ReadInputFile(const std::string& file, std::string& data);

// The same as OpenInputFile, raising IoError: "Soubor [...] nelze otevřít (reason)" with the reason's errno, or
// "Soubor [...] nelze přečíst: není to obyčejný soubor" with errno 0.
detail::UniqueFd OpenInputFileOrFail(const std::string& file, int flags = 0);

}  // namespace sg
